#pragma once

#include <optional>
#include <utility>

#include <QList>
#include <QString>

#include "record/ini_document.h"

namespace lyr {

// The application's profile: one INI file of [SECTION] lines and key=value lines, read and
// written like Windows' private-profile functions (IniDocument says how a text is read and
// changed).
//
// - Used key by key, every call reads the file afresh and every write replaces it.
// - Load reads the file once and holds its text: reads then answer from it, so a large file is
//   not read again for each key. Between BeginUpdate and CommitUpdate writes are collected, and
//   CommitUpdate writes them all in one replace of the file as it is then (read once more, so
//   that lines others changed meanwhile stay): a crash leaves the old text or the new one,
//   never some keys new and some old.
// - A replace writes a temporary file beside the file, syncs it and renames it over the old
//   one. The replacement keeps the old file's owner, group and permission bits. Temporary files
//   that an earlier replace of this file left (its process is gone) are removed first. A
//   writable file in a folder that takes no temporary file (or whose owner the writer cannot
//   give a new file) is rewritten in place instead.
// - Only a regular file is a profile: a FIFO or device at the path reads as missing and refuses
//   every write.
// - The file is UTF-8. String values are read up to 4095 characters.
// - A file that is there but could not be loaded is never written: its text was never seen.
class CIniProfile {
  public:
    static constexpr int MaxValueLength = 4095;

    CIniProfile() = default;
    explicit CIniProfile(QString fileName) : m_strFileName(std::move(fileName)) {}

    // The INI file; empty means no profile is available and every write fails.
    [[nodiscard]] const QString& FileName() const { return m_strFileName; }
    [[nodiscard]] bool IsAvailable() const { return !m_strFileName.isEmpty(); }

    // Reads the whole file and holds it for the reads that follow. A missing file holds as
    // empty. False when the file is there but cannot be read (no permission, a folder, a FIFO):
    // the profile then holds an empty text, refuses every write, and LoadError() tells why.
    [[nodiscard]] bool Load();
    // Why Load failed (an errno value; EISDIR for a folder, EINVAL for another file that is no
    // regular file); 0 when it did not.
    [[nodiscard]] int LoadError() const { return m_nLoadError; }

    // Collects the writes from now on (they read back at once) until CommitUpdate.
    void BeginUpdate();
    // Writes what was collected into the file in one replace. False, the file unchanged, when
    // it cannot be written; LastError() tells why. Nothing collected writes nothing. A write
    // that was refused (false) was not collected.
    [[nodiscard]] bool CommitUpdate();
    // Drops what was collected: the file stays as it is, and the reads answer as before it.
    void DiscardUpdate();
    // Why the last write or commit failed (an errno value, as LoadError); 0 when none did.
    [[nodiscard]] int LastError() const { return m_nLastError; }

    // The integer under section/key, or `defaultValue` when the file, the key or its value is
    // missing (an unreadable file counts as missing). A value that is not a number reads as its
    // leading digits (after blanks and an optional sign), and as 0 when it has none; values beyond
    // the int range are clamped.
    [[nodiscard]] int GetProfileInt(const QString& section, const QString& key,
                                    int defaultValue) const;
    // The string under section/key (at most 4095 characters), or `defaultValue` when the file or
    // the key is missing (an unreadable file counts as missing).
    [[nodiscard]] QString GetProfileString(const QString& section, const QString& key,
                                           const QString& defaultValue = QString()) const;

    // Writes value in signed decimal. False when the file cannot be written: no profile, a file
    // without write permission, a directory that takes no temporary file, a full disk.
    [[nodiscard]] bool WriteProfileInt(const QString& section, const QString& key, int value);
    // False as above, and for a value holding a line break (it would split the line) or a
    // section or key that could not be read back.
    [[nodiscard]] bool WriteProfileString(const QString& section, const QString& key,
                                          const QString& value);

    // One write collected between BeginUpdate and CommitUpdate.
    struct Write {
        QString section;
        QString key;
        QString value;
    };

  private:
    QString m_strFileName;
    std::optional<IniDocument> m_held;        // the text Load read, with every write since
    std::optional<QList<Write>> m_pending;    // the writes since BeginUpdate
    std::optional<IniDocument> m_heldBefore;  // m_held at BeginUpdate, for DiscardUpdate
    int m_nLoadError = 0;
    int m_nLastError = 0;
};

}  // namespace lyr
