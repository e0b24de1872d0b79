#pragma once
// Qt's own texts (standard buttons "はい(&Y)", the file dialog, context menus of edits) in Japanese,
// from the translations that Debian installs in Qt's translations folder. The programs' own texts
// are Japanese whatever the user's locale, so Qt's are made Japanese the same way.
class QTranslator;

namespace ui {

// Installs the Japanese translation of Qt into the running application (call after the
// QApplication exists). Returns the installed translator, owned by the application, or null when
// the translation files are missing (Qt's English texts then stay).
QTranslator* installJapaneseQtTranslations();

} // namespace ui
