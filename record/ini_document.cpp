#include "record/ini_document.h"

#include <QByteArrayView>
#include <QStringDecoder>

namespace lyr {

namespace {

const QByteArray kUtf8Bom("\xEF\xBB\xBF");

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

QByteArrayView TrimBlanks(QByteArrayView bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && IsBlank(bytes.at(begin))) ++begin;
    while (end > begin && IsBlank(bytes.at(end - 1))) --end;
    return bytes.sliced(begin, end - begin);
}

// The text of a name or value. A U+FEFF at its start belongs to it (the file's own byte-order
// mark is gone by now): QString::fromUtf8 would drop it, and a name or value written with it
// would never be found or read back again.
QString FromUtf8(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

bool IsAscii(QByteArrayView bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// A name looked up many times: its text, and its bytes when it is plain ASCII.
struct Wanted {
    explicit Wanted(const QString& text) : name(text) {
        ascii = true;
        for (const QChar c : text) ascii = ascii && c.unicode() < 0x80;
        if (ascii) latin1 = text.toLatin1();
    }
    QString name;
    bool ascii = false;
    QByteArray latin1;
};

// Names compare as QString::compare without regard to case does. Two ASCII names are compared
// byte by byte; anything else goes through the full comparison (a non-ASCII character such as
// the Kelvin sign folds to an ASCII letter).
bool SameName(QByteArrayView bytes, const Wanted& wanted) {
    if (wanted.ascii && IsAscii(bytes)) {
        if (bytes.size() != wanted.latin1.size()) return false;
        return qstrnicmp(bytes.data(), wanted.latin1.constData(), bytes.size()) == 0;
    }
    return QString::compare(FromUtf8(bytes), wanted.name, Qt::CaseInsensitive) == 0;
}

// The name of a section line ("[COMM]"), or nullopt for any other line.
std::optional<QByteArrayView> SectionOf(QByteArrayView line) {
    const QByteArrayView trimmed = TrimBlanks(line);
    if (!trimmed.startsWith('[')) return std::nullopt;
    qsizetype close = trimmed.indexOf(']');
    if (close < 0) close = trimmed.size();
    return TrimBlanks(trimmed.sliced(1, close - 1));
}

// The key of a key=value line, or nullopt for comments, blank lines and lines without '='.
std::optional<QByteArrayView> KeyOf(QByteArrayView line) {
    const QByteArrayView trimmed = TrimBlanks(line);
    if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#')) {
        return std::nullopt;
    }
    const qsizetype eq = trimmed.indexOf('=');
    if (eq <= 0) return std::nullopt;
    const QByteArrayView key = TrimBlanks(trimmed.first(eq));
    if (key.isEmpty()) return std::nullopt;
    return key;
}

QByteArrayView ValueOf(QByteArrayView line) {
    return TrimBlanks(line.sliced(line.indexOf('=') + 1));
}

bool IsPlainName(const QString& name) {
    return !name.isEmpty() && name.trimmed() == name && !name.contains(QLatin1Char('\n')) &&
           !name.contains(QLatin1Char('\r'));
}

}  // namespace

IniDocument IniDocument::Parse(const QByteArray& input) {
    IniDocument doc;
    QByteArrayView bytes(input);
    if (bytes.startsWith(QByteArrayView(kUtf8Bom))) {
        doc.m_bom = kUtf8Bom;
        bytes = bytes.sliced(kUtf8Bom.size());
    }
    const qsizetype firstLf = bytes.indexOf('\n');
    doc.m_crlf = firstLf > 0 && bytes.at(firstLf - 1) == '\r';
    if (bytes.isEmpty()) return doc;
    const bool terminated = bytes.endsWith('\n');
    if (terminated) bytes.chop(1);

    QList<Line>* lines = &doc.m_preamble;
    qsizetype start = 0;
    for (;;) {
        const qsizetype lf = bytes.indexOf('\n', start);
        const bool last = lf < 0;
        QByteArrayView text = bytes.sliced(start, (last ? bytes.size() : lf) - start);
        Line line;
        if (text.endsWith('\r')) {
            text.chop(1);
            line.crlf = true;
        } else if (last && !terminated) {
            // A last line without terminator is ended like the file's others when written back.
            line.crlf = doc.m_crlf;
        }
        line.text = text.toByteArray();
        if (const auto name = SectionOf(text)) {
            Section section;
            section.name = name->toByteArray();
            section.header = std::move(line);
            doc.m_sections.push_back(std::move(section));
            lines = &doc.m_sections.back().body;
        } else {
            if (lines != &doc.m_preamble && KeyOf(text))
                doc.m_sections.back().lastKey = lines->size();
            lines->append(std::move(line));
        }
        if (last) break;
        start = lf + 1;
    }
    return doc;
}

QByteArray IniDocument::Bytes() const {
    qsizetype size = m_bom.size();
    const auto count = [&size](const Line& line) { size += line.text.size() + 2; };
    for (const Line& line : m_preamble) count(line);
    for (const Section& section : m_sections) {
        count(section.header);
        for (const Line& line : section.body) count(line);
    }
    QByteArray bytes;
    bytes.reserve(size);
    bytes += m_bom;
    const auto append = [&bytes](const Line& line) {
        bytes += line.text;
        bytes += line.crlf ? "\r\n" : "\n";
    };
    for (const Line& line : m_preamble) append(line);
    for (const Section& section : m_sections) {
        append(section.header);
        for (const Line& line : section.body) append(line);
    }
    return bytes;
}

qsizetype IniDocument::Section::Find(const QString& key) const {
    const Wanted wanted(key);
    for (qsizetype i = 0; i < body.size(); ++i) {
        const auto found = KeyOf(body.at(i).text);
        if (found && SameName(*found, wanted)) return i;
    }
    return -1;
}

qsizetype IniDocument::FindSection(const QString& name) const {
    const Wanted wanted(name);
    for (std::size_t i = 0; i < m_sections.size(); ++i)
        if (SameName(m_sections[i].name, wanted)) return static_cast<qsizetype>(i);
    return -1;
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
    const qsizetype at = FindSection(section);
    if (at < 0) return std::nullopt;
    const Section& s = m_sections[static_cast<std::size_t>(at)];
    const qsizetype i = s.Find(key);
    if (i < 0) return std::nullopt;
    return FromUtf8(ValueOf(s.body.at(i).text));
}

bool IniDocument::IsWritable(const QString& section, const QString& key, const QString& value) {
    return IsPlainName(section) && !section.contains(QLatin1Char(']')) && IsPlainName(key) &&
           !key.contains(QLatin1Char('=')) && !key.startsWith(QLatin1Char(';')) &&
           !key.startsWith(QLatin1Char('#')) && !key.startsWith(QLatin1Char('[')) &&
           !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'));
}

bool IniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    if (!IsWritable(section, key, value)) return false;
    const QByteArray utf8Value = value.toUtf8();
    const qsizetype at = FindSection(section);
    if (at < 0) {
        Section added;
        added.name = section.toUtf8();
        added.header = Line{'[' + added.name + ']', m_crlf};
        added.body.append(Line{key.toUtf8() + '=' + utf8Value, m_crlf});
        added.lastKey = 0;
        m_sections.push_back(std::move(added));
        return true;
    }
    Section& s = m_sections[static_cast<std::size_t>(at)];
    if (const qsizetype i = s.Find(key); i >= 0) {
        Line& line = s.body[i];
        line.text = KeyOf(line.text)->toByteArray() + '=' + utf8Value;
        return true;
    }
    const qsizetype after = s.lastKey + 1;
    s.body.insert(after, Line{key.toUtf8() + '=' + utf8Value, m_crlf});
    s.lastKey = after;
    return true;
}

}  // namespace lyr
