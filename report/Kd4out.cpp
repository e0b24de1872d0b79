// The report program: reads the list file named by its one argument, the exchange files it names,
// and writes the report document beside them. Exit status 0 when the report was written whole; any
// failure is reported (on stderr, there being no window) and ends with status 1, also when the
// document was written but is incomplete (a figure failed, a result file was read only in part).
#include "platform/messages/MessageService.h"
#include "report/chapters/ReportChapters.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        msg::Show("使い方: Kd4out <リストファイル>", "Kd4out", msg::Buttons::Ok, msg::Icon::Error);
        return 2;
    }
    return out1::Main(argv[1], out1::ReportChapters());
}
