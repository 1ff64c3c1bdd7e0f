// The host's vAPI5.dll as the Windows test host brings it: CreateVeldarObject hands out a small
// COM automation object that builds nothing and writes down every IDispatch::Invoke it gets, in
// the form of the Linux automation stand-in's call log ("part.17(i16:5) -> sketch"), so that the
// two logs of the same spring can be compared line for line. Each object knows its kind and
// answers with the kind of object its call gives on the real host.
#include <cstdio>
#include <string>
#include <windows.h>

// COM objects go by Release, never by a delete through the interface, which has no virtual
// destructor of its own.
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace {

std::string calls;

std::string utf8(const wchar_t* wide) {
    if (wide == nullptr || *wide == L'\0') {
        return {};
    }
    char text[2048];
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    return text;
}

class Recorded final : public IDispatch {
public:
    explicit Recorded(std::string kind) : kind_(std::move(kind)) {}
    virtual ~Recorded() = default;

    const std::string& kind() const { return kind_; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *object = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&refs_)); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO*, UINT*) override;

private:
    // What a call gives back: an object of the kind the host gives, else a count or true.
    void answer(DISPID dispid, const VARIANT* args, UINT count, VARIANT* result, std::string& line);

    LONG refs_ = 1;
    std::string kind_;
    int segments_ = 0;
    // The last document the application made: what "current document" gives.
    static inline Recorded* currentDocument_ = nullptr;
};

std::string describe(const VARIANT& v) {
    char number[64];
    switch (v.vt) {
    case VT_BOOL:
        return v.boolVal != VARIANT_FALSE ? "b:true" : "b:false";
    case VT_I2:
        return "i16:" + std::to_string(v.iVal);
    case VT_I4:
        return "i32:" + std::to_string(v.lVal);
    case VT_R8:
        std::snprintf(number, sizeof number, "f64:%.10g", v.dblVal);
        return number;
    case VT_BSTR: {
        const std::string text = utf8(v.bstrVal);
        return text.empty() ? "null" : "\"" + text + "\"";
    }
    case VT_DISPATCH:
        return v.pdispVal != nullptr ? static_cast<Recorded*>(v.pdispVal)->kind() : "none";
    default:
        return "vt" + std::to_string(v.vt);
    }
}

void giveObject(VARIANT* result, Recorded* object, std::string& line) {
    line += " -> " + object->kind();
    if (result != nullptr) {
        result->vt = VT_DISPATCH;
        result->pdispVal = object;
    } else {
        object->Release();
    }
}

void Recorded::answer(DISPID dispid, const VARIANT* args, UINT count, VARIANT* result, std::string& line) {
    const std::string& self = kind_;
    const char* made = nullptr;
    if (self == "application" && dispid == 2) {
        auto* document = new Recorded("document");
        if (currentDocument_ != nullptr) {
            currentDocument_->Release();
        }
        currentDocument_ = document;
        document->AddRef();
        giveObject(result, document, line);
        return;
    }
    if (self == "application" && dispid == 3) {
        if (currentDocument_ == nullptr) {
            line += " -> none";
            return;
        }
        currentDocument_->AddRef();
        giveObject(result, currentDocument_, line);
        return;
    }
    if (self == "document" && dispid == 7) {
        made = "part";
    } else if (self == "part" && dispid == 10) {
        made = "appearance";
    } else if (self == "part" && dispid == 17 && count == 1 && args[0].vt == VT_I2) {
        const int type = args[0].iVal;
        made = type == 5 ? "sketch" : type == 27 || type == 28 ? "rotation" : "plane";
    } else if (dispid == 5 && (self == "sketch" || self == "rotation" || self == "plane")) {
        static const std::string suffix = "Definition";
        giveObject(result, new Recorded(self + suffix), line);
        return;
    } else if (self == "sketchDefinition" && dispid == 9) {
        made = "sketchEditor";
    } else if (self == "rotationDefinition" && dispid == 10) {
        made = "wallSettings";
    }
    if (made != nullptr) {
        giveObject(result, new Recorded(made), line);
        return;
    }
    if (self == "sketchEditor" && dispid == 2) {
        ++segments_;
        line += " -> i32:" + std::to_string(segments_);
        if (result != nullptr) {
            result->vt = VT_I4;
            result->lVal = segments_;
        }
        return;
    }
    line += " -> b:true";
    if (result != nullptr) {
        result->vt = VT_BOOL;
        result->boolVal = VARIANT_TRUE;
    }
}

HRESULT Recorded::Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                         EXCEPINFO*, UINT*) {
    if (result != nullptr) {
        VariantInit(result);
    }
    const UINT count = params != nullptr ? params->cArgs : 0;
    // IDispatch passes the arguments last first.
    std::string line = kind_ + "." + std::to_string(dispid);
    if ((flags & DISPATCH_PROPERTYPUT) != 0) {
        line += " := " + (count == 1 ? describe(params->rgvarg[0]) : std::string("?"));
        calls += line + "\n";
        return S_OK;
    }
    line += "(";
    VARIANT ordered[8];
    for (UINT i = 0; i < count && i < 8; ++i) {
        ordered[i] = params->rgvarg[count - 1 - i];
        line += (i == 0 ? "" : ", ") + describe(ordered[i]);
    }
    line += ")";
    answer(dispid, ordered, count, result, line);
    calls += line + "\n";
    return S_OK;
}

} // namespace

extern "C" {

// The host's calling convention, exported undecorated (--kill-at).
__declspec(dllexport) IDispatch* __stdcall CreateVeldarObject() {
    calls += "host.0() -> application\n";
    return new Recorded("application");
}

// For the test host: every call since the library was loaded, one a line.
__declspec(dllexport) const char* RecordedAutomationCalls() {
    return calls.c_str();
}

} // extern "C"
