#pragma once

#include <vector>

#include <QDialog>
#include <QStringList>

#include "review/log_layout.h"

class QComboBox;
class QTableWidget;

namespace lyr {

// Asked when a log's first lines read equally well in more than one layout (a space-separated
// log without judgement, say): the first lines, split into the columns of the layout chosen, so
// the operator sees which reading is right and picks it.
class CLogLayoutDlg final : public QDialog {
  public:
    CLogLayoutDlg(const QStringList& lines, std::vector<LogLayout> candidates, QWidget* parent);

    [[nodiscard]] const LogLayout& Chosen() const;
    [[nodiscard]] QComboBox* Choices() const { return m_choices; }
    [[nodiscard]] QTableWidget* Lines() const { return m_lines; }
    // A layout in the operator's words: its columns, its separator and decimal mark.
    [[nodiscard]] static QString Describe(const LogLayout& layout);
    // The heading of each column of `layout`.
    [[nodiscard]] static QStringList Headings(const LogLayout& layout);

  private:
    void ShowLines();

    QStringList m_text;
    std::vector<LogLayout> m_candidates;  // never empty
    QComboBox* m_choices;
    QTableWidget* m_lines;
};

}  // namespace lyr
