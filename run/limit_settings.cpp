/*
 * Maps the [LIMITS] section's keys onto ValueLimits through one row table that both loading and
 * saving walk, and turns a typed limit into an optional number.
 */
#include "run/limit_settings.h"

#include <QLocale>

namespace lyr {

namespace {

constexpr const char* kSection = "LIMITS";

constexpr LimitSettingRow kRows[] = {
    {.section = kSection, .key = "Lower", .field = &ValueLimits::Lower},
    {.section = kSection, .key = "Upper", .field = &ValueLimits::Upper},
};

}  // namespace

const QString& LimitSection() {
    static const QString section = QLatin1String(kSection);
    return section;
}

std::span<const LimitSettingRow> LimitSettingRows() { return kRows; }

ValueLimits LoadLimitSettings(const CIniProfile& profile) {
    ValueLimits limits;
    LoadSettingRows(profile, LimitSettingRows(), limits);
    // A pair that fails Valid() is dropped as a whole, so neither side survives on its own.
    return limits.Valid() ? limits : ValueLimits{};
}

bool SaveLimitSettings(CIniProfile& profile, const ValueLimits& limits) {
    return SaveSettingRows(profile, LimitSettingRows(), limits);
}

bool ParseLimit(const QString& text, std::optional<double>& limit) {
    if (text.trimmed().isEmpty()) {
        limit.reset();
        return true;
    }
    QLocale language;
    // Group separators are refused, so text such as "1,500" is not read as a grouped thousand in a
    // language that groups with commas.
    language.setNumberOptions(QLocale::RejectGroupSeparator);
    std::optional<double> value = FiniteNumber(text, language);
    if (!value) value = FiniteNumber(text);
    if (!value) return false;
    limit = value;
    return true;
}

}  // namespace lyr
