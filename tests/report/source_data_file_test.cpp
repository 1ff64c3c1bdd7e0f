// The source-data file: its rows and number forms, the readers, the form update and the faults mended.
#include "core/cp1251.h"
#include "core/loaded_data.h"
#include "fixtures.h"
#include "report/source_data_file.h"
#include "temp_dir.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace spr::test {
namespace {

// Lines without their CR LF, in code page 1251; fails the test when a line end is not CR LF.
std::vector<std::string> linesOf(const std::string& bytes) {
    // The scan jumps from one CR LF to the next, so a text that ends with CR LF yields no extra
    // empty line: "a\r\nb\r\n" gives "a" and "b", and the loop stops with pos at the size.
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t end = bytes.find("\r\n", pos);
        // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. The
        // break below then keeps npos out of substr and out of pos.
        EXPECT_NE(end, std::string::npos) << "the last line has no CR LF";
        if (end == std::string::npos) {
            break;
        }
        const std::string line = bytes.substr(pos, end - pos);
        // Cutting happens at the pair only, so a lone CR or LF stays inside the line. "x\r\r\n"
        // gives "x\r" and is reported here.
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a bare line end in: " << line;
        out.push_back(line);
        pos = end + 2;
    }
    return out;
}

// The value text of item k from position 43 as written (leading blanks kept), in UTF-8.
std::string item(const std::string& bytes, int k) {
    // The heading has index 0, so item k sits at index k, which is line k + 1 of the file. A
    // missing row makes at() throw, and the test fails.
    const auto lines = linesOf(bytes);
    const std::string& line = lines.at(static_cast<std::size_t>(k));
    // Position 43 counted from 1 is index 42. A shorter row gives an empty value, since substr
    // past the end would throw.
    std::string v = line.size() > 42 ? line.substr(42) : std::string();
    // A single bar is dropped. A material name that fills the row has no closing bar, and its last
    // letter must stay.
    if (!v.empty() && v.back() == '|') {
        v.pop_back();
    }
    // Only trailing blanks go. Leading ones are part of the checked form, as in "   3" of width 4,
    // and a value of blanks alone becomes empty.
    const auto last = v.find_last_not_of(' ');
    v.erase(last == std::string::npos ? 0 : last + 1);
    // The conversion comes last because the row positions count bytes of code page 1251, where a
    // Cyrillic letter takes one byte. In UTF-8 it takes two and would shift the columns.
    return cp1251ToUtf8(v);
}

// The line counts include the heading: a GOST file has 34 items below it, a NATI file 39. The row
// width is 62, made of 61 characters and a closing bar.
TEST(SourceDataFile, LayoutOfEveryRow) {
    struct Case {
        const char* name;
        SpringDesign design;
        std::size_t lines;
        const char* heading;
    };
    const Case cases[] = {
        {"gost design", gostDesign(), 35, "Проектный расчет"},
        {"nati design", natiDesign(), 40, "Проектный расчет"},
        {"gost verification", gostVerify(), 35, "Проверочный расчет"},
        {"nati verification", natiVerify(), 40, "Проверочный расчет"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = sourceDataFileText(c.design);
        ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
        const auto lines = linesOf(bytes);
        ASSERT_EQ(lines.size(), c.lines);
        EXPECT_EQ(cp1251ToUtf8(lines[0]), c.heading);
        EXPECT_EQ(lines[1], std::string(61, ' ') + "|");
        // Starts at 1 because the heading is neither padded to the row width nor closed by a bar.
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].size(), 62U) << "line " << i + 1;
            // Only the last row, the material, may lack the bar. Its value starts at index 42, so
            // a name of 20 characters ends exactly at width 62 and leaves no place for it.
            const bool longMaterial =
                i + 1 == lines.size() && std::strlen(c.design.paramBlock.materialName) == kRecordTextCapacity;
            if (!longMaterial) {
                EXPECT_EQ(lines[i].back(), '|') << "line " << i + 1;
            }
            // Rows with a label have a bar at index 40, a blank at 41 and the value from 42. Rows
            // without that bar, such as the blank second line, are passed over.
            if (lines[i].size() > 42 && lines[i][40] == '|') {
                EXPECT_EQ(lines[i][41], ' ') << "line " << i + 1;
            }
        }
    }
}

// Each case changes a new GOST design and checks one item of the resulting text. Because the
// design is made again in the loop, no change carries over to the next case.
TEST(SourceDataFile, ValueForms) {
    struct Case {
        const char* name;
        std::function<void(SpringDesign&)> set;
        // Row index as item() counts it, the heading being 0.
        int item;
        const char* text;
    };
    // The record holds one spring in its own units and the file shows the package. With three in
    // series the free height 2.9 becomes 8.7000 and the travel 0.90 becomes 2.70. The density
    // 7.85e-6 is multiplied by 1e9 and becomes 7850.00.
    const Case cases[] = {
        {"package mass, three in series",
         [](SpringDesign& d) {
             // The file shows the mass of the package: 0.12345 * 3 = 0.37035. The next case has
             // the same mass with the fixture's own counts and stays 0.12345.
             d.paramBlock.mass = 0.12345;
             d.paramBlock.seriesCount = 3;
         },
         9, "0.37035"},
        {"single mass", [](SpringDesign& d) { d.paramBlock.mass = 0.12345; }, 9, "0.12345"},
        {"mass of a parallel package",
         [](SpringDesign& d) {
             // 0.1 * 4 = 0.40000. Only the count is set here; the scheme stays as the fixture has
             // it.
             d.paramBlock.mass = 0.1;
             d.paramBlock.parallelCount = 4;
         },
         9, "0.40000"},
        {"density in kg/m3", [](SpringDesign&) {}, 7, "7850.00"},
        {"modulus without decimals", [](SpringDesign&) {}, 6, "206000"},
        {"maximum force short scientific", [](SpringDesign& d) { d.paramBlock.maxForce = 2345.67; }, 23,
         " 2.3E+0003"},
        {"small maximum force", [](SpringDesign& d) { d.paramBlock.maxForce = 0.0456; }, 23, " 4.6E-0002"},
        {"edge 3 is its own value", [](SpringDesign& d) { d.paramBlock.stressEdge3 = 111.25F; }, 31,
         "111.25"},
        {"edge 1 keeps its sign", [](SpringDesign&) {}, 29, "-1234.50"},
        {"one spring: package height is the free height", [](SpringDesign&) {}, 27, "2.9000"},
        {"series package height", [](SpringDesign& d) { d.paramBlock.seriesCount = 3; }, 27, "8.7000"},
        {"parallel package height", [](SpringDesign& d) { d.paramBlock.parallelCount = 2; }, 27, "9.8000"},
        {"package travel of a series", [](SpringDesign& d) { d.paramBlock.seriesCount = 3; }, 25, "2.70"},
        {"count of a series, width 4", [](SpringDesign& d) { d.paramBlock.seriesCount = 3; }, 28, "   3"},
        {"count of a parallel scheme",
         [](SpringDesign& d) {
             // Scheme 2 makes the parallel count the one that is written. The series count of 9 is
             // there to show up in the text if the choice went by anything else.
             d.paramBlock.assemblyScheme = 2;
             d.paramBlock.parallelCount = 4;
             d.paramBlock.seriesCount = 9;
         },
         28, "   4"},
        {"GOST maximum deflection row", [](SpringDesign&) {}, 24, "0.90"},
        {"method", [](SpringDesign&) {}, 33, "GOST"},
        {"material", [](SpringDesign&) {}, 34, "60С2А"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpringDesign d = gostDesign();
        c.set(d);
        EXPECT_EQ(item(sourceDataFileText(d), c.item), c.text);
    }
}

TEST(SourceDataFile, NatiRows) {
    const std::string bytes = sourceDataFileText(natiDesign());
    // Item 24 holds the maximum deflection in a GOST file and stays empty in a NATI file, yet the
    // row is still there, so the items after it keep their numbers.
    EXPECT_EQ(item(bytes, 24), "");
    // item() also returns an empty text for a row that has a label but no value. Comparing the
    // whole row shows that the label is absent too.
    EXPECT_EQ(linesOf(bytes)[24], std::string(61, ' ') + "|");
    // The factor is 9.8: 500 * 9.8 = 4900.00. With 9.80665 the row would read about 4903.3.
    EXPECT_EQ(item(bytes, 34), "4900.00"); // 500 kgf in N
    EXPECT_EQ(item(bytes, 35), "12.34");
    EXPECT_EQ(item(bytes, 36), " 2.50");
    EXPECT_EQ(item(bytes, 38), "1570.00");
    EXPECT_EQ(item(bytes, 39), "60С2Н2А");
}

TEST(SourceDataFile, SavingTwiceGivesIdenticalFiles) {
    TempDir dir;
    const SpringDesign d = natiVerify();
    ASSERT_TRUE(saveSourceDataFile(d, dir.file("a.tlv")).ok());
    ASSERT_TRUE(saveSourceDataFile(d, dir.file("b.tlv")).ok());
    // The bytes are compared as a whole, so anything that varies between two saves, such as the
    // path or a time, would show here.
    EXPECT_EQ(slurp(dir.file("a.tlv")), slurp(dir.file("b.tlv")));
}

TEST(SourceDataFile, SavingLeavesTheRecordAsItWas) {
    TempDir dir;
    SpringDesign d = natiVerify();
    // The mass and the density are converted for the file. Comparing the record's bytes before and
    // after would reveal a conversion done in place, even in a member that no other check looks
    // at.
    const auto before = recordBytes(d.paramBlock);
    ASSERT_TRUE(saveSourceDataFile(d, dir.file("a.tlv")).ok());
    EXPECT_EQ(recordBytes(d.paramBlock), before);
    EXPECT_TRUE(saveSourceDataFile(d, "").ok()); // a cancelled dialog writes nothing
    EXPECT_EQ(recordBytes(d.paramBlock), before);
}

TEST(SourceDataFile, MaterialNamesAtTheRowLimit) {
    struct Case {
        const char* name;
        std::string material;
        bool closed;
    };
    const Case cases[] = {
        {"20 characters: no closing bar", kLongMaterial, false},
        {"19 characters: the bar closes the row", kLongMaterial.substr(0, kLongMaterial.size() - 1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpringDesign d = gostDesign();
        d.paramBlock.materialIndex = 7;
        setRecordText(d.paramBlock.materialName, c.material);
        const std::string bytes = sourceDataFileText(d);
        // The material is the last row of the file, so back() finds it whatever the number of
        // items.
        const std::string row = linesOf(bytes).back();
        EXPECT_EQ(row.size(), 62U);
        EXPECT_EQ(row.back() == '|', c.closed);
        SpringDesign back;
        // The reader has to take both forms: the name up to the bar, or up to the end of the line
        // when no bar fits. Otherwise it would lose the twentieth letter or keep the bar as part
        // of the name.
        readSourceData(back, bytes);
        EXPECT_EQ(recordText(back.paramBlock.materialName), c.material);
    }
}

TEST(SourceDataFile, ReadingByRowPosition) {
    SpringDesign back;
    readSourceData(back, sourceDataFileText(gostDesign()));
    const spring_t& r = back.paramBlock;
    EXPECT_EQ(r.springClass, 1);
    EXPECT_EQ(r.accuracyGroup, 2);
    // The row reads 7850.00, and the reader divides by 1e9 to get back to the unit of the record.
    EXPECT_DOUBLE_EQ(r.density, 7.85e-6);
    EXPECT_DOUBLE_EQ(r.springRate, 1234.56);
    EXPECT_DOUBLE_EQ(r.outerBearingWidth, 0.5);
    EXPECT_DOUBLE_EQ(r.innerBearingWidth, 0.6);
    EXPECT_DOUBLE_EQ(r.freeHeight, 2.9);
    EXPECT_DOUBLE_EQ(r.maxForce, 6200); // two significant digits
    EXPECT_DOUBLE_EQ(r.workingTravel, 0.9);
    // An exact comparison works for these floats: -1234.5 and 987.75 have finite binary fractions
    // and two decimals in the file, so neither the text nor the float rounds them.
    EXPECT_EQ(r.stressEdge1, -1234.5F);
    EXPECT_EQ(r.stressEdge2, 987.75F);
    EXPECT_EQ(recordText(r.methodName), "GOST");

    SpringDesign d = gostDesign();
    // The file keeps two significant digits of this force: 2345.67 is written as 2.3E+0003 and
    // comes back as 2300. The same record is read into again, so the earlier 6200 must be
    // overwritten.
    d.paramBlock.maxForce = 2345.67;
    readSourceData(back, sourceDataFileText(d));
    EXPECT_DOUBLE_EQ(back.paramBlock.maxForce, 2300);
}

TEST(SourceDataFile, NatiFileKeepsTheMaximumTravelOfItem18InEitherForm) {
    for (const bool designForm : {true, false}) {
        SCOPED_TRACE(designForm ? "design form" : "verification form");
        TempDir dir;
        SpringDesign d = natiVerify();
        ASSERT_TRUE(saveSourceDataFile(d, dir.file("n.tlv")).ok());
        // Starts as a GOST design, so a method, material or travel left over from before the load
        // would differ from the expected NATI values.
        SpringDesign back = gostDesign();
        back.paramBlock.calcKind = designForm ? 1 : 3; // no fractions: the travel is seen as read
        const auto load = designForm ? loadSourceDataDesign(back, dir.file("n.tlv"))
                                     : loadSourceDataVerify(back, dir.file("n.tlv"));
        ASSERT_TRUE(load.result.ok()) << load.result.error;
        EXPECT_DOUBLE_EQ(back.paramBlock.maxTravel, 1.75);
        EXPECT_EQ(recordText(back.paramBlock.methodName), "NATI");
        EXPECT_EQ(recordText(back.paramBlock.materialName), kLongMaterial);
    }
}

TEST(SourceDataFile, FileEndingAfterLine10) {
    const std::string full = sourceDataFileText(gostDesign());
    // Ends just past the tenth CR LF, so the shortened text holds the heading and items 1 to 9.
    std::size_t cut = 0;
    for (int i = 0; i < 10; ++i) {
        cut = full.find("\r\n", cut) + 2;
    }
    // Starts from a filled NATI design. The zeros and empty names expected below must therefore
    // come from the reader, which clears the members of absent rows and does not leave their old
    // values.
    SpringDesign back = natiDesign();
    readSourceData(back, full.substr(0, cut));
    const spring_t& r = back.paramBlock;
    EXPECT_DOUBLE_EQ(r.springRate, 1234.56); // item 8 is line 9
    EXPECT_DOUBLE_EQ(r.mass, 0.01234);       // item 9 is line 10
    EXPECT_EQ(r.outerDiameter, 0.0);
    EXPECT_EQ(r.thickness, 0.0);
    EXPECT_EQ(r.maxTravel, 0.0);
    EXPECT_EQ(r.maxForce, 0.0);
    EXPECT_EQ(r.seriesCount, 0);
    EXPECT_EQ(r.stressEdge3, 0.0F);
    EXPECT_EQ(r.assemblyScheme, 0);
    EXPECT_EQ(recordText(r.methodName), "");
    EXPECT_EQ(recordText(r.materialName), "");
}

// Each save-load round must give back one spring's mass, never a mass multiplied again.
TEST(SourceDataFile, MassRoundTrip) {
    struct Case {
        const char* name;
        int scheme, series, parallel;
    };
    const Case cases[] = {
        {"one spring", 0, 1, 1}, {"three in series", 0, 3, 1}, {"four in parallel", 2, 1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SpringDesign d = gostVerify();
        d.paramBlock.assemblyScheme = c.scheme;
        d.paramBlock.seriesCount = c.series;
        d.paramBlock.parallelCount = c.parallel;
        d.paramBlock.mass = 0.01234;
        // The same record is saved and loaded again, so an error would grow by the round. For
        // three in series the file holds 0.03702 and the load must divide by 3; without that the
        // mass would be 0.03702, then 0.11106.
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(saveSourceDataFile(d, dir.file("m.tlv")).ok());
            ASSERT_TRUE(loadSourceDataVerify(d, dir.file("m.tlv")).result.ok());
            // The mass has five decimals in the file, so the tolerance is half a unit of the last
            // one.
            EXPECT_NEAR(d.paramBlock.mass, 0.01234, 5e-6) << "round " << round;
        }
    }
}

TEST(SourceDataFile, ParallelSchemeShowsThePackagePicture) {
    SpringDesign back;
    const SourceDataForm form = readSourceData(back, sourceDataFileText(gostVerify()));
    // Item 28 shows a single count, picked by the scheme when the file is written. After this load
    // both counts hold 3.
    EXPECT_EQ(back.paramBlock.seriesCount, 3);
    EXPECT_EQ(back.paramBlock.parallelCount, 3);
    EXPECT_EQ(form.schemeIndex, 2);
    // Stops the test before the empty optional would be dereferenced below.
    ASSERT_TRUE(form.paceValue.has_value());
    EXPECT_EQ(*form.paceValue, 3);
    EXPECT_EQ(form.schemePicture, 3);
    EXPECT_EQ(readSourceData(back, sourceDataFileText(natiDesign())).schemePicture, 1);
}

TEST(SourceDataFile, DesignFormAfterAGostLoad) {
    TempDir dir;
    ASSERT_TRUE(saveSourceDataFile(gostDesign(), dir.file("g.tlv")).ok());
    SpringDesign d;
    // Kind 1 is the design calculation. It is set before the load because the design form fills
    // its ratios and its material list according to it.
    d.paramBlock.calcKind = 1;
    const auto load = loadSourceDataDesign(d, dir.file("g.tlv"));
    ASSERT_TRUE(load.result.ok());
    const SourceDataForm& f = load.form;
    EXPECT_EQ(f.classText, "1");
    EXPECT_EQ(f.accuracyText, "2");
    EXPECT_EQ(f.outerDiameterText, "40.00");
    EXPECT_EQ(f.innerDiameterText, "20.40");
    EXPECT_EQ(f.preloadForceText, "1000.00");
    EXPECT_EQ(f.workingForceText, "2000.00");
    EXPECT_EQ(f.workingTravelText, "0.90");
    // The design form leaves the maximum travel unset, while the verification form fills it.
    EXPECT_FALSE(f.maxTravelText.has_value());
    EXPECT_FALSE(f.materialToAppend.has_value());
    EXPECT_EQ(f.materialIndex, 0);
    // s1 / s3 = 0.2 and s2 / s3 = 0.5.
    EXPECT_NEAR(d.paramBlock.preloadDeflection, 0.2, 1e-12);
    // After the load the deflection members hold fractions of the maximum travel and no longer
    // lengths: with a travel of 0.90, a deflection of 0.45 gives 0.5.
    EXPECT_NEAR(d.paramBlock.workingDeflection, 0.5, 1e-12);
    ASSERT_TRUE(f.ratios.has_value());
    EXPECT_EQ(f.ratios->preliminary, 0);
    // This list starts at 0.30 in steps of 0.01, so 0.5 is item 20. The preliminary list starts at
    // 0.20, which makes its fraction of 0.2 item 0.
    EXPECT_EQ(f.ratios->working1, 20);
    EXPECT_EQ(f.ratios->working2, 20); // 0.5 is not in the class-2 list: its last item
    // The spring class decides which of the two working lists is visible: class 1 shows the first,
    // class 2 the second.
    EXPECT_EQ(f.ratios->visibleWorking, 1);
}

TEST(SourceDataFile, DesignFormAfterANatiLoadFillsTheOwnVariantInputs) {
    SpringDesign d;
    d.paramBlock.calcKind = 1;
    TempDir dir;
    ASSERT_TRUE(saveSourceDataFile(natiDesign(), dir.file("n.tlv")).ok());
    const auto load = loadSourceDataDesign(d, dir.file("n.tlv"));
    ASSERT_TRUE(load.result.ok());
    // From the file's own rows 34 to 38, not from the rows of the forces and deflections.
    const spring_t& r = d.paramBlock;
    // A const reference bound directly to a member of a temporary keeps the whole temporary alive
    // to the end of the test.
    const spring_t& saved = natiDesign().paramBlock;
    // Near and not equal, because the force goes through the file in newtons and is converted
    // back, which can change its last bits.
    EXPECT_NEAR(r.ownMaxForce, saved.ownMaxForce, 1e-9);
    EXPECT_DOUBLE_EQ(r.potentialEnergy, saved.potentialEnergy);
    EXPECT_DOUBLE_EQ(r.workingTravel, saved.workingTravel);
    EXPECT_DOUBLE_EQ(r.designStress, saved.designStress);
    // Guards the check above: if the two saved values were equal, a travel read from the row of
    // the working force would go unnoticed.
    EXPECT_NE(r.workingTravel, saved.workingForce);
    EXPECT_FALSE(load.form.ratios.has_value());
    EXPECT_FALSE(load.form.preloadForceText.has_value());
}

TEST(SourceDataFile, VerificationFormShowsBothTravels) {
    SpringDesign d;
    d.paramBlock.calcKind = 2;
    TempDir dir;
    SpringDesign saved = gostVerify();
    // Class 2 makes the second working list the visible one.
    saved.paramBlock.springClass = 2;
    // Saved as a length and loaded as a fraction: 0.63 / 0.90 = 0.7. The class-2 list starts at
    // 0.60 in steps of 0.01, so the expected item is 10.
    saved.paramBlock.workingDeflection = 0.63; // 0.7 of the travel
    ASSERT_TRUE(saveSourceDataFile(saved, dir.file("v.tlv")).ok());
    const auto load = loadSourceDataVerify(d, dir.file("v.tlv"));
    ASSERT_TRUE(load.result.ok());
    EXPECT_EQ(load.form.maxTravelText, "0.90");
    EXPECT_EQ(load.form.workingTravelText, "0.90");
    ASSERT_TRUE(load.form.ratios.has_value());
    EXPECT_EQ(load.form.ratios->working2, 10);
    EXPECT_EQ(load.form.ratios->visibleWorking, 2);
    EXPECT_FALSE(load.form.preloadForceText.has_value());
}

// The items lie 0.01 apart from the first value. 0.2549 is 5.49 steps above 0.20 and gives item 5;
// 0.256 is 5.6 steps and gives 6. A fraction outside the list gives the last item, count - 1, even
// when it lies below the first. NaN and infinity must be sorted out before any conversion to int,
// which is undefined for them.
TEST(SourceDataFile, RatioListItemNearestWithinHalfAStep) {
    struct Case {
        const char* name;
        double fraction, first;
        int count, index;
    };
    const Case cases[] = {
        {"exact item", 0.25, 0.20, 21, 5},
        {"just below the next half step", 0.2549, 0.20, 21, 5},
        {"nearer the next item", 0.256, 0.20, 21, 6},
        {"first item", 0.2, 0.20, 21, 0},
        {"below the list", 0.1, 0.20, 21, 20},
        {"above the list", 0.65, 0.30, 31, 30},
        {"last of the class-2 list", 0.8, 0.60, 21, 20},
        {"no fraction", std::nan(""), 0.30, 31, 30},
        {"infinite fraction", INFINITY, 0.30, 31, 30},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ratioListIndex(c.fraction, c.first, c.count), c.index) << c.name;
    }
}

TEST(SourceDataFile, ZeroMaximumTravelGivesNoFraction) {
    SpringDesign saved = gostVerify();
    // With a travel of 0 the division would give NaN or infinity. Both fractions are expected as 0
    // instead, and the load still succeeds.
    saved.paramBlock.maxTravel = 0;
    TempDir dir;
    ASSERT_TRUE(saveSourceDataFile(saved, dir.file("z.tlv")).ok());
    SpringDesign d;
    d.paramBlock.calcKind = 2;
    const auto load = loadSourceDataVerify(d, dir.file("z.tlv"));
    ASSERT_TRUE(load.result.ok());
    EXPECT_EQ(d.paramBlock.preloadDeflection, 0.0);
    EXPECT_EQ(d.paramBlock.workingDeflection, 0.0);
    // A fraction of 0 lies below the list that starts at 0.20, so the choice falls on the last of
    // its 21 items.
    EXPECT_EQ(load.form.ratios->preliminary, 20);
}

// A huge deflection over a tiny travel overflowed the fraction into an infinity in the state.
TEST(SourceDataFile, AFractionBeyondTheDoubleRangeIsNoFraction) {
    SpringDesign d;
    d.paramBlock.calcKind = 2;
    std::string text = sourceDataFileText(gostVerify());
    auto set = [&](const std::string& old, const std::string& now) {
        // The search goes on behind the inserted text, so a replacement that contained the old
        // text could not be found again and loop without end.
        for (std::size_t at = text.find(old); at != std::string::npos; at = text.find(old, at + now.size())) {
            text.replace(at, old.size(), now);
        }
    };
    set("0.90", "1e-300"); // the maximum travel, items 18, 24 and 25
    set("0.18", "1e20");   // the preliminary deflection, item 20
    TempDir dir;
    spit(dir.file("f.tlv"), text);
    ASSERT_TRUE(loadSourceDataVerify(d, dir.file("f.tlv")).result.ok());
    // The tiny travel itself is kept as read; only the fraction formed from it is dropped.
    EXPECT_EQ(d.paramBlock.maxTravel, 1e-300);
    EXPECT_EQ(d.paramBlock.preloadDeflection, 0.0);
}

TEST(SourceDataFile, MaterialListAfterALoad) {
    TempDir dir;
    SpringDesign own = gostVerify();
    own.paramBlock.materialIndex = 7;
    setRecordText(own.paramBlock.materialName, "Сталь 40Х");
    ASSERT_TRUE(saveSourceDataFile(own, dir.file("a.tlv")).ok());
    // The index stays 7 and only the name changes, so the two files can be told apart by the name
    // alone.
    setRecordText(own.paramBlock.materialName, "Сталь 50ХФА");
    ASSERT_TRUE(saveSourceDataFile(own, dir.file("b.tlv")).ok());

    SpringDesign d;
    EXPECT_EQ(loadSourceDataVerify(d, dir.file("a.tlv")).form.materialToAppend, "Сталь 40Х");
    // The record already holds the own material of the first file with the same index. The new
    // name must still be offered for the list.
    EXPECT_EQ(loadSourceDataVerify(d, dir.file("b.tlv")).form.materialToAppend, "Сталь 50ХФА");
    // The design form touches its list only in a design calculation.
    d.paramBlock.calcKind = 2;
    const auto outside = loadSourceDataDesign(d, dir.file("a.tlv"));
    EXPECT_FALSE(outside.form.materialToAppend.has_value());
    // The index is still passed on outside a design calculation, though no name is offered for the
    // list.
    EXPECT_EQ(outside.form.materialIndex, 7);
    ASSERT_TRUE(saveSourceDataFile(gostVerify(), dir.file("c.tlv")).ok());
    const auto known = loadSourceDataVerify(d, dir.file("c.tlv"));
    EXPECT_FALSE(known.form.materialToAppend.has_value());
    // A material already in the list is selected by its index, with nothing to append.
    EXPECT_EQ(known.form.materialIndex, 1);
}

TEST(SourceDataFile, ForeignBytesNeverBreakTheReader) {
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    std::string junk(64 * 1024, '\0');
    for (char& c : junk) {
        c = static_cast<char>(rng() & 0xFF);
    }
    // The sevens stand in the third line, which is item 2, the spring class. They begin at
    // position 4 and are still read, so the reader goes by the bar and not by a fixed column.
    const std::string megabyteLine = "heading\r\n\r\n | " + std::string(1 << 20, '7') + "\r\n";
    const std::string barsOnly(5000, '|');
    for (const std::string& bytes :
         {junk, megabyteLine, barsOnly, std::string("\r\r\n\n\r"), std::string()}) {
        SpringDesign d = gostDesign();
        readSourceData(d, bytes);
        // The name must stay within the record's text capacity and end with a zero byte, whatever
        // the length of the row it came from.
        EXPECT_LE(std::strlen(d.paramBlock.materialName), kRecordTextCapacity);
    }
    SpringDesign huge;
    readSourceData(huge, megabyteLine);
    EXPECT_EQ(huge.paramBlock.springClass, 2147483647); // the class of a megabyte of sevens saturates
    SpringDesign d;
    LoadedData data;
    // The exponent has no effect on an integer member: reading ends at the point, so the result is
    // 3 and not 350.
    readSourceData(d, "x\r\n\r\n | 3.5e2xyz |\r\n");
    EXPECT_EQ(d.paramBlock.springClass, 3); // integers stop at the point
}

// Files that are not source-data files (they loaded as a zeroed state with success), and numbers
// beyond their member's range (read as an infinity, written back as 0): reported, the state unchanged.
TEST(SourceDataFile, ForeignFilesAndOverflowingNumbersLeaveTheState) {
    TempDir dir;
    const std::string good = sourceDataFileText(gostDesign());
    const std::string nati = sourceDataFileText(natiDesign());
    auto replaced = [](std::string text, const std::string& what, const std::string& with) {
        // Changes the first occurrence only. The text has to be present, since replace throws for
        // a position of npos. The parameter is a copy, so the good text serves the next cases too.
        text.replace(text.find(what), what.size(), with);
        return text;
    };
    std::mt19937 rng(7);
    std::string junk(4096, '\0');
    for (char& c : junk) {
        c = static_cast<char>(rng() & 0xFF);
    }
    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "not a source-data file"},
        {"zero bytes", std::string(4096, '\0'), "holds zero bytes"},
        {"random bytes", junk, "not a source-data file"},
        {"picture", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, 'x'), "not a source-data file"},
        {"workbook", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(504, '\xFF'),
         "not a source-data file"},
        {"other heading", "Расчет\r\n" + good.substr(good.find("\r\n") + 2), "line 1"},
        {"overflowing modulus", replaced(good, "206000", "1e999"),
         "line 7 (elasticModulus): '1e999' is out of range"},
        {"overflowing stress", replaced(good, "-1234.50", "-1e39"), "(stressEdge1)"},
        {"overflowing energy", replaced(nati, "12.34", "9e999"), "line 36 (potentialEnergy)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file("f.tlv");
        spit(path, c.bytes);
        // Both loaders have the same signature, so one loop runs each file through both forms.
        for (auto* load : {&loadSourceDataDesign, &loadSourceDataVerify}) {
            // The state differs from the GOST text that most number cases are built on. A load
            // that stored some rows before it met the bad one would change the bytes compared
            // below.
            SpringDesign d = natiDesign();
            const auto before = recordBytes(d.paramBlock);
            const SourceDataLoad result = (*load)(d, path);
            EXPECT_NE(result.result.error.find(path), std::string::npos) << result.result.error;
            EXPECT_NE(result.result.error.find(c.says), std::string::npos) << result.result.error;
            EXPECT_EQ(recordBytes(d.paramBlock), before);
        }
    }
}

// The writer wrote INF for a value beyond the range of the fixed form's reader.
TEST(SourceDataFile, ValuesThatAreNotFiniteAreNeverWritten) {
    TempDir dir;
    const std::string path = dir.file("a.tlv");
    // The density case starts from a finite value: 1e305 * 1e9 passes the range of a double, so
    // the check has to look at the converted number and not just at the member.
    const struct {
        const char* member;
        std::function<void(SpringDesign&)> set;
    } cases[] = {
        {"thickness", [](SpringDesign& d) { d.paramBlock.thickness = INFINITY; }},
        {"stressEdge3", [](SpringDesign& d) { d.paramBlock.stressEdge3 = std::nanf(""); }},
        {"density", [](SpringDesign& d) { d.paramBlock.density = 1e305; }}, // times 1e9 in the file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        SpringDesign d = gostDesign();
        c.set(d);
        const FileResult result = saveSourceDataFile(d, path);
        EXPECT_NE(result.error.find(std::string("'") + c.member + "'"), std::string::npos) << result.error;
        // The refusal has to come before the file is created; no empty or partial file may remain.
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST(SourceDataFile, AnUnreadableFileLeavesTheStateAsItWasWithAMessage) {
    TempDir dir;
    // A missing file, a directory, and a device that never ends (it must not take all memory).
    for (const std::string& path : {dir.file("missing.tlv"), dir.path().string(), std::string(kDeviceFile)}) {
        SpringDesign d = natiDesign();
        // The byte image shows that a failed read neither clears the record nor fills a part of
        // it.
        const auto before = recordBytes(d.paramBlock);
        const auto load = loadSourceDataDesign(d, path);
        EXPECT_FALSE(load.result.ok());
        EXPECT_NE(load.result.error.find(path), std::string::npos) << load.result.error;
        EXPECT_EQ(recordBytes(d.paramBlock), before);
    }
}

TEST(SourceDataFile, FailedSaveKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("old.tlv");
    ASSERT_TRUE(saveSourceDataFile(gostDesign(), path).ok());
#ifndef _WIN32
    const std::string old = slurp(path);
    // The disk takes no more than 10 bytes of the new file.
    const FileResult result = [&] {
        // The limit lasts as long as this object, so it covers the save alone. It is lifted when
        // the lambda returns, before the file is read back and any failure is printed.
        const FileSizeLimit full(10);
        return saveSourceDataFile(natiDesign(), path);
    }();
    EXPECT_FALSE(result.ok());
    EXPECT_NE(result.error.find(path), std::string::npos) << result.error;
    // The old content must survive a write that breaks off, so the new text may take the file's
    // place only once it is complete.
    EXPECT_EQ(slurp(path), old);
#endif

    // The parent directories do not exist. The save does not make them but fails with a message
    // that names the path.
    const std::string nowhere = dir.file("no/such/dir.tlv");
    EXPECT_NE(saveSourceDataFile(gostDesign(), nowhere).error.find(nowhere), std::string::npos);
}

} // namespace
} // namespace spr::test
