#include "res/catalogues.h"

#include <memory>

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace lyr {

namespace {

// The installed catalogues; user-interface thread only.
std::unique_ptr<QTranslator> g_program;
std::unique_ptr<QTranslator> g_qt;

const QString kCatalogueDir = QStringLiteral(":/lyrlogger/i18n");

}  // namespace

void RemoveTranslations() {
    for (auto* t : {&g_program, &g_qt}) {
        if (*t) QCoreApplication::removeTranslator(t->get());
        t->reset();
    }
}

QString InstallTranslations(const QLocale& locale) {
    RemoveTranslations();
    auto program = std::make_unique<QTranslator>();
    if (!program->load(locale, QStringLiteral("lyrlogger"), QStringLiteral("_"), kCatalogueDir))
        return {};
    QCoreApplication::installTranslator(program.get());
    g_program = std::move(program);
    // Qt's own texts (Yes, No, the file dialog) in the same language, when Debian's
    // qt6-translations-l10n is installed; the program's texts do without it.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        g_qt = std::move(qt);
    }
    // "lyrlogger_de.qm" -> "de"
    return QFileInfo(g_program->filePath()).completeBaseName().section(u'_', 1);
}

}  // namespace lyr
