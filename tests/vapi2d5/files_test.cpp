// The stand-in's files: the document file round trip and its damaged forms, the attribute library,
// and the module's data directory.
#include "sample_drawing.h"

#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Read in binary so that the files' line ends reach the comparisons unchanged. A file that cannot
// be opened gives an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces the whole content. The stream is a temporary, so the file is closed when the statement
// ends and the next call sees all of it.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The stand-in's document file, its module data path and its saves.
class DocumentFiles : public HostTest {};

// Saves the sample, opens it in an emptied host and saves it again. Equal bytes show that the file
// format loses nothing, and the checks after that compare the loaded document with the one first
// saved.
TEST_F(DocumentFiles, DocumentFileKeepsEverythingAcrossAReopening) {
    buildSampleDrawing();
    const std::int32_t mark = 77;
    // A parameter attached to the document's reference is part of what must be saved; it is looked
    // for again at the end of the test, under another reference.
    ASSERT_EQ(SetObjParam(vlGetCurrentDocument(VL_DOCUMENT_DRAWING), &mark, 4, 5), 1);
    const std::string first = file("a.vdoc");
    host::setCurrentDocumentFileName(first); // as the program saves: the document knows its file
    host::saveDocument(host::currentDocument(), first);
    // This has to be a copy and not a reference, because the host is reset before the comparisons
    // use it.
    const host::Document before = host::currentDocument();

    host::resetHost();
    host::openDocument(first);
    const host::Document& after = host::currentDocument();
    const std::string second = file("b.vdoc");
    host::saveDocument(after, second);
    // The comparison also shows that saving under another name leaves the recorded file name
    // alone: the document keeps a.vdoc in its record, and b.vdoc holds the same bytes.
    EXPECT_EQ(readText(first), readText(second)) << "nothing is lost or changed by a round trip";

    const host::DrawingCounts counts = host::countDrawing(before);
    const host::DrawingCounts again = host::countDrawing(after);
    EXPECT_EQ(again.lines, counts.lines);
    EXPECT_EQ(again.hatches, counts.hatches);
    EXPECT_EQ(again.dimensions, counts.dimensions);
    EXPECT_EQ(again.texts, counts.texts);
    EXPECT_EQ(std::memcmp(&after.record, &before.record, sizeof after.record), 0);
    EXPECT_EQ(std::string(after.record.fileName), first) << "an opened document knows its file";
    const auto macros = after.objectsOf(host::ObjectKind::Macro);
    ASSERT_EQ(macros.size(), 2u);
    EXPECT_EQ(std::memcmp(macros[1]->record.data(), springRecord(2).data(), 400), 0);
    EXPECT_DOUBLE_EQ(macros[1]->frame.angle, 30.0);
    // Checked with ASSERT because the next line indexes into both lists.
    ASSERT_EQ(after.segmentsOf(macros[1]->ref).size(), before.segmentsOf(macros[1]->ref).size());
    EXPECT_DOUBLE_EQ(after.segmentsOf(macros[1]->ref)[0].x1, before.segmentsOf(macros[1]->ref)[0].x1);
    ASSERT_EQ(after.views.size(), 1u);
    EXPECT_EQ(after.views[0].kindParam, 3);
    EXPECT_EQ(after.specification.at(0).value(5)->text, before.specification.at(0).value(5)->text);
    EXPECT_EQ(after.titleBlock->cells, before.titleBlock->cells);

    // The opened drawing goes on: new objects get references of their own.
    const vlRef seg = LineSeg(0, 0, 1, 1, VL_STYLE_MAIN);
    // Numbering has to go on after the references read from the file, or a new line could take the
    // reference of a loaded object.
    EXPECT_GT(seg, macros[1]->ref);
    // The edited part can only be found if the file also keeps which objects were placed together
    // with the macro.
    host::setEditMacro(macros[0]->ref);
    EXPECT_GT(GetReferenceDocumentPart(VL_PART_EDITED_OBJECT), 0) << "placed sets come back";

    // Opened a second time it needs a reference of its own; its parameters follow it.
    host::openDocument(first);
    EXPECT_EQ(host::documentCount(), 2);
    EXPECT_NE(vlGetCurrentDocument(VL_DOCUMENT_DRAWING), before.ref);
    std::int32_t markBack = 0;
    EXPECT_EQ(GetObjParam(vlGetCurrentDocument(VL_DOCUMENT_DRAWING), &markBack, 4, 5), 4);
    EXPECT_EQ(markBack, 77);
}

// Each case damages one good file in a different way. Opening has to fail with a message that
// starts with the path and names the cause, and the open document must stay current.
TEST_F(DocumentFiles, ADamagedDocumentFileLeavesTheCurrentDocument) {
    buildSampleDrawing();
    const std::string good = file("good.vdoc");
    host::saveDocument(host::currentDocument(), good);
    const std::string text = readText(good);
    // Replaces the first line that starts with the prefix and keeps its line end. The prefix must
    // occur after a line break, so the first line of the file cannot be reached; for a missing
    // prefix npos + 2 would wrap round to 1 and cut the text in the wrong place.
    auto replaceLine = [&](const std::string& prefix, const std::string& with) {
        const std::size_t at = text.find("\r\n" + prefix) + 2;
        const std::size_t end = text.find("\r\n", at);
        return text.substr(0, at) + with + text.substr(end);
    };
    // The 7 is the length of the searched word with its blank, so this is the first hex digit of
    // the document's record. Two digits make one byte: removing two leaves 787 bytes of the 788.
    const std::size_t recordAt = text.find("record ") + 7;
    struct Case {
        const char* name;
        std::string content;
        const char* reason;
    };
    // The replacement lines keep the shape of a valid segment and spoil one value at a time, so
    // the reason can be told apart. 2147483647 is the largest 32-bit reference, after which no new
    // one could be given.
    const std::vector<Case> cases = {
        {"cut short", text.substr(0, text.size() / 2), ""},
        {"not a drawing", "hello\r\n", "not a drawing of this host"},
        {"newer version", "spr_vapi2d5 document 2\r\n" + text.substr(text.find("\r\n") + 2), "newer"},
        {"bad hex", text.substr(0, recordAt) + "zz" + text.substr(recordAt + 2), "hex"},
        {"short record", text.substr(0, recordAt) + text.substr(recordAt + 2), "788 bytes"},
        {"unknown entry", replaceLine("current-view", "circle 1 2 3"), "unknown entry"},
        {"unknown parent", replaceLine("segment", "segment 9999 0 77777 0 0 0 1 1 1"), "parent"},
        {"bad number", replaceLine("segment", "segment 9999 0 0 0 x 0 1 1 1"), "not a number"},
        {"nan coordinate", replaceLine("segment", "segment 9999 0 0 0 nan 0 1 1 1"), "not a finite number"},
        {"infinite coordinate", replaceLine("segment", "segment 9999 0 0 0 0 -inf 1 1 1"),
         "not a finite number"},
        {"overflowing coordinate", replaceLine("segment", "segment 9999 0 0 0 0 1e999 1 1 1"),
         "not a number"},
        {"reference at the integer limit", replaceLine("segment", "segment 2147483647 0 0 0 0 0 1 1 1"),
         "not a new reference"},
        {"empty", "", "empty"},
    };
    const vlRef current = vlGetCurrentDocument(VL_DOCUMENT_DRAWING);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = file("damaged.vdoc");
        writeText(path, c.content);
        try {
            host::openDocument(path);
            ADD_FAILURE() << "opened";
        } catch (const host::HostFileError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can only match at the start, so this asks
            // whether the message begins with the path.
            EXPECT_EQ(what.rfind(path, 0), 0u) << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        }
        // Checked after each case, because a document left behind by one failed opening would also
        // falsify the cases that follow.
        EXPECT_EQ(vlGetCurrentDocument(VL_DOCUMENT_DRAWING), current);
        EXPECT_EQ(host::documentCount(), 1);
    }
    EXPECT_THROW(host::openDocument(file("missing.vdoc")), host::HostFileError);
}

// A save that wrote in place would change every name of the file, and would follow a link planted
// at a temporary name; the old file stays whole until the new one is complete.
TEST_F(DocumentFiles, SavesReplaceTheFileAsAWhole) {
    buildSampleDrawing();
    const host::Document& document = host::currentDocument();
    using Save = std::function<void(const std::string&)>;
    // The three ways of writing are brought to one signature, and the counts the exports return
    // are dropped, so that the same checks run on each.
    const std::vector<std::pair<const char*, Save>> saves = {
        {"d.vdoc", [&](const std::string& p) { host::saveDocument(document, p); }},
        {"d.svg", [&](const std::string& p) { host::exportSvg(document, p); }},
        {"d.dxf", [&](const std::string& p) { host::exportDxf(document, p); }},
    };
    for (const auto& [name, save] : saves) {
        SCOPED_TRACE(name);
        const std::string path = file(name);
        writeText(path, "old");
        const std::string other = file(std::string(name) + ".other-name");
        // The second name points at the same file on disk. A save that renames a finished file
        // into place leaves the old content under this name, while writing in place would change
        // it here too.
        std::filesystem::create_hard_link(path, other);
        writeText(file("victim"), "victim");
        // Each suffix is a name that a save might use for its unfinished file. Whatever lies there
        // is removed first, since a link cannot be created over an existing name.
        for (const char* suffix : {".part", ".part~", ".tmp~"}) {
            std::filesystem::remove(path + suffix);
            std::filesystem::create_symlink(file("victim"), path + suffix);
        }
        save(path);
        EXPECT_EQ(readText(other), "old") << "written in place";
        EXPECT_NE(readText(path), "old");
        EXPECT_EQ(readText(file("victim")), "victim") << "written through a planted link";
    }
    EXPECT_THROW(host::saveDocument(document, dir_.string()), host::HostFileError);
    // The save is tried again because EXPECT_THROW checks only the type of the exception and does
    // not give access to its message.
    try {
        host::saveDocument(document, dir_.string());
    } catch (const host::HostFileError& e) {
        EXPECT_NE(std::string(e.what()).find("is a directory"), std::string::npos) << e.what();
        // This word is the system's text for error number 0, and it would show that the message
        // was built from an error number that nobody had set.
        EXPECT_EQ(std::string(e.what()).find("Success"), std::string::npos) << e.what();
    }
    // A disk that takes no more than 100 bytes of the new file: the cause is named, the old file kept.
    const std::string kept = file("kept.vdoc");
    writeText(kept, "old");
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored the write fails with an error instead, and the save can report it.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered: the hard one stays, so the process may raise the limit again
    // afterwards. The document's record alone takes 1576 hex digits, so 100 bytes can never hold
    // the file.
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The message is kept and checked only after the limit is lifted, because the limit holds for
    // every file the process writes, including a log its output may go to.
    std::string why;
    try {
        host::saveDocument(document, kept);
    } catch (const host::HostFileError& e) {
        why = e.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    // If the save did not throw, the text is still empty and this check fails as well.
    EXPECT_NE(why.find("File too large"), std::string::npos) << why;
    EXPECT_EQ(readText(kept), "old");
}

// A named pipe would block the open for ever, a device would grow the text without end.
TEST_F(DocumentFiles, OnlyRegularFilesOfBoundedSizeAreOpened) {
    ASSERT_EQ(::mkfifo(file("pipe").c_str(), 0600), 0);
    {
        // The first line is a valid heading, so only the size can be the cause of the refusal.
        // Seeking to 16777216 and writing one byte gives a file one byte over 16 MiB without
        // writing the space between. The inner block closes it before it is opened for reading.
        std::ofstream big(file("big.vdoc"), std::ios::binary);
        big << "spr_vapi2d5 document 1\r\n";
        big.seekp(16 << 20);
        big.put('x');
    }
    const std::vector<std::pair<std::string, const char*>> cases = {{file("pipe"), "named pipe"},
                                                                    {"/dev/zero", "device"},
                                                                    {dir_.string(), "directory"},
                                                                    {file("big.vdoc"), "bytes"}};
    for (const auto& [path, says] : cases) {
        SCOPED_TRACE(path);
        try {
            host::openDocument(path);
            ADD_FAILURE() << "opened";
        } catch (const host::HostFileError& e) {
            EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
        }
        // The attribute library is read from a path too and has to refuse the same four kinds of
        // file.
        EXPECT_THROW(host::readAttributeLibrary(path), host::HostFileError);
    }
    EXPECT_EQ(host::documentCount(), 0);
}

TEST_F(DocumentFiles, AttributeTypesGoToTheNamedLibraryFile) {
    // Builds a type with a single column. The record holds only a reference to the column array,
    // so the array must still exist when vlCreateAttrType is called.
    auto makeType = [](const char* name, const char* value) {
        const vlRef columns = CreateArray(VL_ARRAY_ATTR_COLUMNS, 0);
        VlAttrColumnItem item{};
        const std::string title = cp("Наружный диаметр");
        // The copy brings no terminating zero; it comes from the zeroed item, as long as the title
        // is shorter than its field.
        std::memcpy(item.title, title.data(), title.size());
        item.type = 7;
        std::strcpy(item.value, value);
        AddArrayItem(columns, -1, &item, sizeof item);
        VlAttrTypeRecord t{};
        t.key1 = 10;
        t.key2 = 20;
        t.key3 = 30;
        const std::string n = cp(name);
        std::memcpy(t.name, n.data(), n.size());
        t.rowCount = 1;
        t.visible = 1;
        t.columns = columns;
        return t;
    };
    const std::string lib = file("spr_tar.lat");
    const VlAttrTypeRecord a = makeType("Пружина тарельчатая40.00x20.40", "40.00");
    EXPECT_EQ(vlCreateAttrType(&a, lib.c_str()), 1);
    const VlAttrTypeRecord b = makeType("Пружина тарельчатая 8.00x 4.20", " 8.00");
    EXPECT_EQ(vlCreateAttrType(&b, lib.c_str()), 2);
    const VlAttrTypeRecord again = makeType("Пружина тарельчатая40.00x20.40", "40.01");
    EXPECT_EQ(vlCreateAttrType(&again, lib.c_str()), 1) << "the same name describes the same type again";

    // Three calls leave two types, because the third one replaced the type with the same name and
    // kept its number.
    EXPECT_EQ(host::attributeTypes().size(), 2u);
    const std::vector<host::AttrType> types = host::readAttributeLibrary(lib);
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0].number, 1);
    EXPECT_EQ(std::string(types[0].record.name), cp("Пружина тарельчатая40.00x20.40"));
    ASSERT_EQ(types[0].columns.size(), 1u);
    // The value of the later call has to be in the file, which shows that the type was rewritten
    // and not merely found by its name.
    EXPECT_STREQ(types[0].columns[0].value, "40.01");
    EXPECT_EQ(types[0].columns[0].type, 7);
    EXPECT_EQ(+types[1].record.key3, 30);

    writeText(lib, "garbage\r\n");
    EXPECT_EQ(vlCreateAttrType(&a, lib.c_str()), 0) << "a damaged library is not overwritten";
    EXPECT_NE(host::lastRefusal().find(lib), std::string::npos);
    EXPECT_EQ(readText(lib), "garbage\r\n");
    // A missing directory is not created for the library; the call answers 0.
    EXPECT_EQ(vlCreateAttrType(&a, file("no/such/dir/x.lat").c_str()), 0);
}

// A relative name is joined to the data directory, with backslashes turned into slashes. Names
// that could lead elsewhere, another path kind and a buffer that is too small are refused with an
// empty result and a reason.
TEST_F(DocumentFiles, ModuleDataPathStaysInTheModulesDataDirectory) {
    // The slash at the end belongs to the directory, since the file name is appended to it
    // directly.
    const std::string dataDir = (dir_ / "data").string() + "/";
    struct Case {
        const char* name;
        int kind;
        int size;
        const char* expected; // nullptr: refused
    };
    // A name with steps upwards is refused also when it begins inside: a/../../ enters one
    // directory and leaves two. In the last case 5 characters cannot even hold the 11 of the file
    // name.
    const std::vector<Case> cases = {
        {"spr_tlv.tas", VL_PATH_MODULE_DATA, 250, "spr_tlv.tas"},
        {"sub\\spr_tlv.tas", VL_PATH_MODULE_DATA, 250, "sub/spr_tlv.tas"},
        {"/etc/passwd", VL_PATH_MODULE_DATA, 250, nullptr},
        {"\\windows\\x", VL_PATH_MODULE_DATA, 250, nullptr},
        {"C:x", VL_PATH_MODULE_DATA, 250, nullptr},
        {"../spr_tlv.tas", VL_PATH_MODULE_DATA, 250, nullptr},
        {"a/../../spr_tlv.tas", VL_PATH_MODULE_DATA, 250, nullptr},
        {"", VL_PATH_MODULE_DATA, 250, nullptr},
        {"spr_tlv.tas", 1, 250, nullptr},
        {"spr_tlv.tas", VL_PATH_MODULE_DATA, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The buffer is filled with x so that the zero expected after a refusal must have been
        // written by the call.
        std::vector<char> buffer(static_cast<std::size_t>(c.size), 'x');
        const int r = vlGetFullPathFromSystemPath(c.name, buffer.data(), c.size, c.kind);
        if (c.expected == nullptr) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(buffer[0], '\0');
            EXPECT_FALSE(host::lastRefusal().empty());
        } else {
            EXPECT_EQ(r, 1);
            EXPECT_EQ(std::string(buffer.data()), dataDir + c.expected);
        }
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "data" / "sub")) << "created when missing";

    // With the module's own variable gone, the directory has to come from XDG_DATA_HOME, with the
    // module's name and a slash added.
    unsetenv("SPR_TLV_DATA_DIR");
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    EXPECT_EQ(host::moduleDataDirectory(), (dir_ / "spr_tlv").string() + "/");
    // The environment belongs to the whole process, so the variable is taken out again before
    // other tests run.
    unsetenv("XDG_DATA_HOME");
}

} // namespace
