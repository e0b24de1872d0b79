#pragma once
// A writer on a fresh document in a temporary folder, with the expected document built from UTF-8
// lines the way the writer must store them: CP932 bytes, each line ended by CR LF. Also the
// contents block the report driver writes.
#include "platform/messages/MessageService.h"
#include "platform/text/Cp932.h"
#include "report/core/clsZVOut.h"
#include "tests/support/FileHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The contents block that opens every report the driver writes.
inline const std::vector<std::string> kContentsBlock = {
    "@Contents_Begin;FontName=ＭＳ ゴシック;FontSize=12.0;",
    "@Head=目　次;",
    "@Section1;FontName=ＭＳ ゴシック;FontSize=11.0;Line=1;",
    "@Section2;FontName=ＭＳ ゴシック;FontSize=10.0;Line=3;",
    "@Section3;FontName=ＭＳ ゴシック;FontSize=10.0;Line=3;",
    "@Contents_End;",
};

class WriterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zv.ZVOut_Open(path)); }

    // Closes the writer and returns the document's bytes.
    std::string Written()
    {
        zv.ZVOut_Close();
        return testsupport::ReadFileText(path).value_or("<no file>");
    }

    static std::string Doc(const std::vector<std::string>& lines)
    {
        std::string s;
        for (const auto& l : lines)
            s += text::Cp932(l) + "\r\n";
        return s;
    }

    // The report's body font as the driver sets it.
    void BodyFont() { zv.CreateFont(clsZVOut::FONT_MINCHO, 10, {}, 6); }

    testsupport::TempFolder dir;
    std::filesystem::path path = dir.File("Kd4Tmp.out");
    msg::Recorder rec;
    clsZVOut zv;
};
