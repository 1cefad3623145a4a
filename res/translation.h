#pragma once

#include <vector>

#include <QString>

namespace lyr::res {

// The texts the operator sees go through Qt's translation system with fixed contexts, so that
// the catalogues (res/lyrlogger_<language>.ts, compiled into the program) can be checked
// against the program's own tables:
// - string-table texts in the context "StringTable", each told apart by its id in decimal (the
//   disambiguation), so that two ids with the same English text may differ in a translation;
// - texts of the dialog templates and menus (the captions no window replaces at run time) in
//   the context "DialogTemplate".
// Texts without a letter (numbers, "(1-)", dashes) are the same in every language and are not
// in the catalogues.
inline constexpr const char* kStringTableContext = "StringTable";
inline constexpr const char* kTemplateContext = "DialogTemplate";

// True when `text` holds a letter, i.e. when it is translated.
[[nodiscard]] bool IsTranslatable(const char* text);

// The text of a dialog template or a menu template, in the language of the program.
[[nodiscard]] QString TemplateText(const char* text);

// One text of the catalogues, as lupdate would find it.
struct CatalogueText {
    const char* context;
    const char* source;      // UTF-8, English
    QString disambiguation;  // the string id for the string table; empty for templates
    QString comment;         // where it is shown, for the translator
};

// Every text that the catalogues must translate: the string table in id order, then the
// templates of every dialog and menu in control order, each text once.
[[nodiscard]] std::vector<CatalogueText> CatalogueTexts();

}  // namespace lyr::res
