// lyr-catalogue-texts: prints every text the translation catalogues must hold, one JSON object a
// line ({"context", "source", "disambiguation", "comment"}), for res/translations.py, which
// writes the .ts files from it and checks them against it.

#include <cstdio>

#include <QJsonDocument>
#include <QJsonObject>

#include "res/translation.h"

int main() {
    for (const lyr::res::CatalogueText& t : lyr::res::CatalogueTexts()) {
        const QJsonObject o{
            {QStringLiteral("context"), QString::fromUtf8(t.context)},
            {QStringLiteral("source"), QString::fromUtf8(t.source)},
            {QStringLiteral("disambiguation"), t.disambiguation},
            {QStringLiteral("comment"), t.comment},
        };
        std::puts(QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    }
    return 0;
}
