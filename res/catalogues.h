#pragma once

#include <QLocale>
#include <QString>

namespace lyr {

// Installs the translation catalogues of `locale`'s languages (its ui languages in order; the
// program passes the desktop's locale): the program's own, compiled in from res/, and Qt's for
// its standard buttons and file dialog. English, and a language without a catalogue, install
// nothing: the texts stay as written. Catalogues installed before are removed first. Returns
// the language installed ("de", "ja"), or an empty string. Windows built afterwards, and
// lyrlog's messages, show the language; texts written to the log and the settings file never go
// through it. QtCore only, so that lyrlog installs the same catalogues as the window.
QString InstallTranslations(const QLocale& locale);

// Removes what InstallTranslations installed: the program speaks English again.
void RemoveTranslations();

}  // namespace lyr
