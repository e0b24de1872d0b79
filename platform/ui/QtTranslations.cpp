/*
 * Loads Qt's Japanese catalogue and lays a small built-in table over it. Qt asks the translator
 * installed last first, so the table is searched before the catalogue and passes on what it does
 * not hold. The table's translator is a child of the catalogue's, which the application owns, so
 * deleting the catalogue removes both.
 */
#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {
namespace {

// Texts Qt's Japanese catalogue lacks: the file dialog's type column (no entries for its context)
// and the print dialog's double-sided choices (named otherwise in the catalogue, which has their
// former names).
class MissingTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;
    // With no file loaded the base class would report itself empty, and installTranslator returns
    // false for an empty translator.
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        static const struct {
            const char* context;
            const char* source;
            const char* text;
        } kTexts[] = {{"QAbstractFileIconProvider", "Folder", "フォルダ"},
                      {"QAbstractFileIconProvider", "Drive", "ドライブ"},
                      {"QAbstractFileIconProvider", "File", "ファイル"},
                      {"QAbstractFileIconProvider", "Alias", "エイリアス"},
                      {"QAbstractFileIconProvider", "Shortcut", "ショートカット"},
                      {"QAbstractFileIconProvider", "Unknown", "不明"},
                      {"QPrintSettingsOutput", "Double Sided Printing", "両面印刷"},
                      {"QPrintSettingsOutput", "Off", "なし"},
                      {"QPrintSettingsOutput", "Long side binding", "長辺綴じ"},
                      {"QPrintSettingsOutput", "Short side binding", "短辺綴じ"}};
        // Context and source must both match: "Off" becomes "なし" for QPrintSettingsOutput but not
        // for another context.
        for (const auto& t : kTexts)
            if (qstrcmp(context, t.context) == 0 && qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(t.text);
        // A null string, unlike an empty one, sends Qt on to the next translator.
        return {};
    }
};

} // namespace

QTranslator* installJapaneseQtTranslations()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    auto* translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(new MissingTexts(translator));
    return translator;
}

} // namespace ui
