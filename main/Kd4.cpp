// The main program: a Qt window application.
#include <QApplication>
#include <QMainWindow>
#include <clocale>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");  // numbers in files and fields are always C-locale
    QMainWindow frame;
    frame.setWindowTitle(QStringLiteral("Kd4"));
    frame.resize(800, 600);
    frame.show();
    return app.exec();
}
