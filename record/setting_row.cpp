/*
 * Moves single settings keys between a CIniProfile and typed values, using the key's section and
 * key name as the place in the file. A text read falls back to the key's default when the key is
 * missing, and also when the stored text is not one of the key's choices. A number read may be
 * brought into the key's range. A flag is true for any nonzero number. An optional double is
 * parsed as finite C-locale text. Each write returns the profile's own success result.
 * LoadSettingRows and SaveSettingRows call these overloads once per row.
 */
#include "record/setting_row.h"

#include <cmath>

namespace lyr {

namespace {

QString SectionOf(const SettingKey& key) { return QLatin1String(key.section); }
QString NameOf(const SettingKey& key) { return QLatin1String(key.key); }

}  // namespace

QString DefaultText(const SettingKey& key) {
    // A literal default wins over the run-time one; with neither set, the default is an empty
    // QString.
    if (key.defaultText != nullptr) return QLatin1String(key.defaultText);
    return key.defaultTextOf != nullptr ? key.defaultTextOf() : QString();
}

bool IsSettingChoice(std::span<const char* const> choices, const QString& text) {
    // No choices means free text, so any stored text is kept.
    if (choices.empty()) return true;
    for (const char* choice : choices)
        if (text == QLatin1String(choice)) return true;
    return false;
}

std::optional<double> FiniteNumber(const QString& text, const QLocale& locale) {
    bool ok = false;
    // Blanks are trimmed first, so " 2.5 " reads as 2.5.
    const double value = locale.toDouble(text.trimmed(), &ok);
    // An infinite or NaN result counts as no number, just like unparsable text.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

void ReadSetting(const CIniProfile& profile, const SettingKey& key, QString& value) {
    const QString fallback = DefaultText(key);
    const QString text = profile.GetProfileString(SectionOf(key), NameOf(key), fallback);
    // With the choices csv, txt and dat, a stored "exe" reads as the default "csv".
    value = IsSettingChoice(key.choices, text) ? text : fallback;
}

void ReadSetting(const CIniProfile& profile, const SettingKey& key, int& value) {
    const int number = profile.GetProfileInt(SectionOf(key), NameOf(key), key.defaultNumber);
    // The range applies only when clampOnLoad is set: with 0..1000, a stored 5000 reads as 1000.
    // Otherwise 5000 is kept.
    value = key.range.clampOnLoad ? key.range.Clamp(number) : number;
}

void ReadSetting(const CIniProfile& profile, const SettingKey& key, bool& value) {
    // Any nonzero number, such as 2, reads as true.
    value = profile.GetProfileInt(SectionOf(key), NameOf(key), key.defaultNumber) != 0;
}

void ReadSetting(const CIniProfile& profile, const SettingKey& key, std::optional<double>& value) {
    // A missing key gives empty text, which fails to parse, so the value is nullopt; defaultNumber
    // is not used.
    value = FiniteNumber(profile.GetProfileString(SectionOf(key), NameOf(key), QString()));
}

bool WriteSetting(CIniProfile& profile, const SettingKey& key, const QString& value) {
    return profile.WriteProfileString(SectionOf(key), NameOf(key), value);
}

bool WriteSetting(CIniProfile& profile, const SettingKey& key, int value) {
    return profile.WriteProfileInt(SectionOf(key), NameOf(key), value);
}

bool WriteSetting(CIniProfile& profile, const SettingKey& key, bool value) {
    return profile.WriteProfileInt(SectionOf(key), NameOf(key), value ? 1 : 0);
}

bool WriteSetting(CIniProfile& profile, const SettingKey& key, const std::optional<double>& value) {
    // The shortest text that reads back as the same number.
    const QString text =
        value ? QString::number(*value, 'g', QLocale::FloatingPointShortest) : QString();
    // nullopt is written as empty text, which the read turns back into nullopt.
    return profile.WriteProfileString(SectionOf(key), NameOf(key), text);
}

}  // namespace lyr
