#include "run/limit_settings.h"

#include <cmath>

#include <QLocale>

namespace lyr {

namespace {

constexpr LimitSettingRow kRows[] = {
    {"Lower", &ValueLimits::Lower},
    {"Upper", &ValueLimits::Upper},
};

std::optional<double> NumberOf(const QString& text, const QLocale& locale) {
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

const QString& LimitSection() {
    static const QString section = QStringLiteral("LIMITS");
    return section;
}

std::span<const LimitSettingRow> LimitSettingRows() { return kRows; }

ValueLimits LoadLimitSettings(const CIniProfile& profile) {
    ValueLimits limits;
    for (const LimitSettingRow& row : kRows)
        limits.*row.field =
            NumberOf(profile.GetProfileString(LimitSection(), QLatin1String(row.key), QString()),
                     QLocale::c());
    return limits.Valid() ? limits : ValueLimits{};
}

bool SaveLimitSettings(CIniProfile& profile, const ValueLimits& limits) {
    for (const LimitSettingRow& row : kRows) {
        const std::optional<double>& value = limits.*row.field;
        // The shortest text that reads back as the same number.
        const QString text =
            value ? QString::number(*value, 'g', QLocale::FloatingPointShortest) : QString();
        if (!profile.WriteProfileString(LimitSection(), QLatin1String(row.key), text)) return false;
    }
    return true;
}

bool ParseLimit(const QString& text, std::optional<double>& limit) {
    if (text.trimmed().isEmpty()) {
        limit.reset();
        return true;
    }
    QLocale language;
    language.setNumberOptions(QLocale::RejectGroupSeparator);
    std::optional<double> value = NumberOf(text, language);
    if (!value) value = NumberOf(text, QLocale::c());
    if (!value) return false;
    limit = value;
    return true;
}

}  // namespace lyr
