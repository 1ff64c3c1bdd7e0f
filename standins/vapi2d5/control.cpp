// The control side of the stand-in: its state, the placement answers, the edit mode and the call log.
#include "core/cp1251.h"
#include "host_state.h"

#include <charconv>
#include <cmath>

namespace spr::vapi2d5 {

HostState& host() {
    static HostState state;
    return state;
}

Object* HostState::find(vlRef ref) {
    return current != nullptr ? findObject(*current, ref) : nullptr;
}

HostArray* HostState::array(vlRef ref) {
    for (HostArray& a : arrays) {
        if (a.ref == ref) {
            return &a;
        }
    }
    return nullptr;
}

std::vector<Call> CallLog::calls() const {
    std::vector<Call> out;
    out.reserve(calls_.size());
    for (const RawCall& c : calls_) {
        Call call;
        call.name = c.name;
        for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
            const RawArg& a = args_[i];
            CallArg arg;
            arg.type = a.type;
            arg.i = a.i;
            arg.d = a.d;
            if (a.type == CallArg::Type::Text || a.type == CallArg::Type::Bytes) {
                arg.bytes = pool_.substr(a.offset, a.length);
            }
            call.args.push_back(std::move(arg));
        }
        out.push_back(std::move(call));
    }
    return out;
}

void resetHost() {
    host() = HostState{};
}

const Document& currentDocument() {
    if (host().current == nullptr) {
        throw std::logic_error("the stand-in host has no current document");
    }
    return *host().current;
}

bool hasCurrentDocument() {
    return host().current != nullptr;
}

int documentCount() {
    return static_cast<int>(host().documents.size());
}

void queuePlacement(const PlacementAnswer& answer) {
    host().placementQueue.emplace_back(answer);
}
void queuePlacementCancel() {
    host().placementQueue.emplace_back(std::nullopt);
}
void clearPlacementQueue() {
    host().placementQueue.clear();
}
void setPlacementProvider(PlacementProvider provider) {
    host().placementProvider = std::move(provider);
}
const std::vector<PlacementQuery>& placementQueries() {
    return host().queries;
}

void setEditMacro(vlRef macro) {
    HostState& h = host();
    const Object* o = h.current != nullptr ? h.current->find(macro) : nullptr;
    if (o == nullptr || o->kind != ObjectKind::Macro) {
        throw std::invalid_argument("setEditMacro: " + std::to_string(macro) +
                                    " is not a macro of the current document");
    }
    h.editing = true;
    h.editMacro = macro;
    h.editRecord = o->record;
}

void setEditRecord(std::span<const std::uint8_t> record) {
    HostState& h = host();
    h.editing = true;
    h.editMacro = 0;
    h.editRecord.assign(record.begin(), record.end());
}

void clearEditMode() {
    HostState& h = host();
    h.editing = false;
    h.editMacro = 0;
    h.editRecord.clear();
}

void setHostWindow(std::uintptr_t handle) {
    host().hostWindow = handle;
}

std::vector<Call> recordedCalls() {
    return host().log.calls();
}
void clearRecordedCalls() {
    host().log.clear();
}
const std::string& lastRefusal() {
    return host().refusal;
}
const std::vector<AttrType>& attributeTypes() {
    return host().attrTypes;
}

namespace {

void jsonString(std::string& out, std::string_view utf8) {
    out += '"';
    for (char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                static constexpr char kDigits[] = "0123456789abcdef";
                out += "\\u00";
                out += kDigits[(c >> 4) & 15];
                out += kDigits[c & 15];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

} // namespace

std::string recordedCallsJson() {
    std::string out = "[";
    bool firstCall = true;
    for (const Call& call : recordedCalls()) {
        out += firstCall ? "\n" : ",\n";
        firstCall = false;
        out += "{\"name\":";
        jsonString(out, call.name);
        out += ",\"args\":[";
        for (std::size_t i = 0; i < call.args.size(); ++i) {
            const CallArg& a = call.args[i];
            if (i > 0) {
                out += ',';
            }
            switch (a.type) {
            case CallArg::Type::Int:
                out += std::to_string(a.i);
                break;
            case CallArg::Type::Real: {
                if (!std::isfinite(a.d)) {
                    out += "null";
                    break;
                }
                char buf[32];
                auto [end, ec] = std::to_chars(buf, buf + sizeof buf, a.d);
                out.append(buf, end);
                break;
            }
            case CallArg::Type::Text:
                jsonString(out, cp1251ToUtf8(a.bytes));
                break;
            case CallArg::Type::Bytes:
                out += "{\"hex\":\"" + toHex(a.bytes) + "\"}";
                break;
            case CallArg::Type::Null:
                out += "null";
                break;
            }
        }
        out += "]}";
    }
    out += "\n]\n";
    return out;
}

std::string dimensionValueText(const Object& dimension) {
    return dimensionText(dimension);
}

DrawingCounts countDrawing(const Document& doc) {
    DrawingCounts c;
    for (const Object& o : doc.objects) {
        if (o.deleted || o.temporary) {
            continue;
        }
        switch (o.kind) {
        case ObjectKind::Segment:
            ++c.lines;
            break;
        case ObjectKind::Hatch:
            ++c.hatches;
            break;
        case ObjectKind::Dimension:
            ++c.dimensions;
            break;
        case ObjectKind::Macro:
            ++c.macros;
            break;
        case ObjectKind::Group:
        case ObjectKind::PlacedSet:
            break;
        }
    }
    if (doc.requirements) {
        c.texts += static_cast<int>(doc.requirements->lines.size());
    }
    if (doc.titleBlock) {
        for (const auto& [column, lines] : doc.titleBlock->cells) {
            c.texts += static_cast<int>(lines.size());
        }
    }
    return c;
}

} // namespace spr::vapi2d5
