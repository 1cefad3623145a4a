/*
 * Routes the captions of dialog and menu templates through Qt's translation, and lists every text
 * the catalogues must cover. CatalogueTexts takes the string table first, then each registered
 * dialog's title, control texts, list items and menu items. It keeps only texts with a letter,
 * lists each template text once across all dialogs, and keeps every string-table entry apart by
 * its id.
 */
#include "res/translation.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include <QCoreApplication>

#include "res/dlg_100.h"
#include "res/dlg_102.h"
#include "res/dlg_131.h"
#include "res/dlg_135.h"
#include "res/string_table.h"

namespace lyr::res {

namespace {

// Every dialog template of the program: a new window adds its template here, and the
// catalogue test then asks for translations of its texts.
const DialogTemplate* const kDialogTemplates[] = {
    &DialogTemplate100(),
    &DialogTemplate102(),
    &DialogTemplate131(),
    &DialogTemplate135(),
};

}  // namespace

// The text is decoded from UTF-8 first, so accented letters count: "12" or "(1-)" hold none.
bool IsTranslatable(const char* text) {
    const QString s = QString::fromUtf8(text);
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.isLetter(); });
}

QString TemplateText(const char* text) {
    // Texts without a letter are absent from the catalogues, so they are returned unchanged.
    if (!IsTranslatable(text)) return QString::fromUtf8(text);
    return QCoreApplication::translate(kTemplateContext, text);
}

std::vector<CatalogueText> CatalogueTexts() {
    std::vector<CatalogueText> texts;
    for (const StringTableEntry& e : StringTable()) {
        if (!IsTranslatable(e.text)) continue;
        texts.push_back({kStringTableContext, e.text, QString::number(e.id),
                         QStringLiteral("string %1").arg(e.id)});
    }
    // A template text is one message however many controls show it.
    std::set<std::string> seen;
    const auto add = [&](const char* text, const QString& where) {
        // `seen` compares exact bytes across every dialog and menu, so a caption shared by two
        // dialogs keeps the `where` of the first.
        if (!IsTranslatable(text) || !seen.insert(text).second) return;
        texts.push_back({kTemplateContext, text, QString(), where});
    };
    for (const DialogTemplate* t : kDialogTemplates) {
        const QString where = QStringLiteral("dialog %1").arg(t->id);
        add(t->title, where);
        for (const DialogControl& c : t->controls) {
            add(c.text, where);
            for (const char* item : c.items) add(item, where);
        }
        if (const MenuTemplate* menu = FindMenuTemplate(t->menuId))
            for (const MenuItem& item : menu->items)
                add(item.text, QStringLiteral("menu %1").arg(menu->id));
    }
    return texts;
}

}  // namespace lyr::res
