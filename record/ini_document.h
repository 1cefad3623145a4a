#pragma once

#include <optional>
#include <vector>

#include <QByteArray>
#include <QList>
#include <QString>

namespace lyr {

// The text of an INI file held in memory, as the profile functions read and edit it: parsed
// once, looked up and changed any number of times, given back as bytes for one write.
//
// - Sections and keys are matched without regard to case; the first match counts (the first
//   section of a name, and in it the first line of the key).
// - Setting a key replaces its value in place (keeping the key's spelling), adds a missing key
//   after the last key of its section and a missing section at the end. Every other line,
//   comments, unknown keys and unknown sections included, is given back byte for byte.
// - A byte-order mark is kept; each line keeps its own LF or CR LF, and added lines take the
//   file's style (that of its first line).
// - Keys and values are trimmed of surrounding blanks; lines starting with ';' or '#' are
//   comments.
class IniDocument {
  public:
    // The text of `bytes`; empty bytes make an empty document.
    [[nodiscard]] static IniDocument Parse(const QByteArray& bytes);
    // The whole text again, with every change made since.
    [[nodiscard]] QByteArray Bytes() const;

    // The value of section/key without its surrounding blanks; nullopt when absent.
    [[nodiscard]] std::optional<QString> Value(const QString& section, const QString& key) const;
    // False, changing nothing, for a section, key or value that could not be read back as
    // written: a line break anywhere, blanks around a name, ']' in a section, '=' in a key, a key
    // starting with ';', '#' or '['.
    [[nodiscard]] bool SetValue(const QString& section, const QString& key, const QString& value);
    // Whether SetValue would take these names and this value.
    [[nodiscard]] static bool IsWritable(const QString& section, const QString& key,
                                         const QString& value);

  private:
    struct Line {
        QByteArray text;  // without its terminator
        bool crlf = false;
    };
    struct Section {
        Line header;             // "[NAME]" as written
        QByteArray name;         // NAME, trimmed
        QList<Line> body;        // the lines up to the next section
        qsizetype lastKey = -1;  // index in body of its last key line, for appending
        [[nodiscard]] qsizetype Find(const QString& key) const;
    };

    // Index in m_sections of the first section of that name; -1 when there is none.
    [[nodiscard]] qsizetype FindSection(const QString& name) const;

    QByteArray m_bom;
    bool m_crlf = false;              // the file's line end style, for added lines
    QList<Line> m_preamble;           // lines before the first section
    std::vector<Section> m_sections;  // in file order
};

}  // namespace lyr
