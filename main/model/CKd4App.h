#pragma once
// Application state of the main program that the project records and the document share. It holds
// no window: the Qt shell keeps its own objects and works on the one global instance.
#include <string>

class CKd4App {
public:
    static constexpr int kCommandFlagCount = 22;

    int m_curveMode = 2;      // 1 curves from the shared library files, 2 curves kept in the project
    std::string m_reportPath; // last report document of the project
    int m_danmenCount = 0;    // section definitions in use (0 to 10)
    int m_moridoSet = 0;      // 1 once the embankment input has been confirmed
    int m_outInput = 0;       // report switch of the input-data chapter
    int m_kihonState = 0;     // calculation states: 0 not calculated, 1 printed, 2 not printed
    int m_jibanState = 0;
    int m_tateState = 0;
    int m_jibanDetail = 1;    // ground-displacement chapter: 1 digest, 2 detail
    int m_cmdFlags[kCommandFlagCount] = {}; // review flags of the command tree
};

extern CKd4App theApp;
