#pragma once
// A report document of one-page chapters under contents pages, for the viewer's window tests:
// chapter n is printed page n, its lines read "本文 n-i", and only chapters 40 and 45 hold the
// word 圧密沈下量 (in line 20).
#include <string>

namespace testsupport {

inline std::string Chapters(int chapters = 60)
{
    std::string s = "@Contents_Begin;FontName=ＭＳ ゴシック;FontSize=12.0;\r\n@Head=目　次;\r\n"
                    "@Section1;FontName=ＭＳ ゴシック;FontSize=11.0;Line=1;\r\n@Contents_End;\r\n";
    for (int c = 1; c <= chapters; ++c) {
        s += "@Title;Section=1;Text=章 " + std::to_string(c) + ";\r\n";
        for (int i = 0; i < 40; ++i)
            s += "本文 " + std::to_string(c) + "-" + std::to_string(i) +
                 (i == 20 && (c == 40 || c == 45) ? " ここで圧密沈下量を求める。" : "") + "\r\n";
        if (c < chapters)
            s += "@f;\r\n";
    }
    return s;
}

} // namespace testsupport
