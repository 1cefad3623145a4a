#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

#include "res/catalogues.h"

namespace lyr::test {

// `language`'s locale ("en" as en_US), its catalogue installed, made the default locale: a
// window made now speaks it and writes its numbers and dates its way. The caller sets the
// previous default back.
inline QLocale UseLanguage(const char* language) {
    const QLocale locale(QString::fromLatin1(language) +
                         (QByteArray(language) == "en" ? "_US" : ""));
    (void)InstallTranslations(locale);
    QLocale::setDefault(locale);
    return locale;
}

}  // namespace lyr::test
