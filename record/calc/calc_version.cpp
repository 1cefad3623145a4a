/*
 * Reads the installed Calc's version from the installation's registry files without starting an
 * office, and names the per-user pipe the office accepts on.
 */
#include "record/calc/calc_version.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "record/calc/calc_server.h"

namespace lyr {

QString InstalledCalcVersion(const QString& installDirectory) {
    // calc.xcd comes with the Calc module; main.xcd holds the product's settings, first the
    // schema (an empty <value/>) and then the value itself.
    if (!QFileInfo::exists(installDirectory + QStringLiteral("/share/registry/calc.xcd"))) {
        return {};
    }
    QFile main(installDirectory + QStringLiteral("/share/registry/main.xcd"));
    if (!main.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = main.readAll();
    static const QByteArray kProperty = "oor:name=\"ooSetupVersion\"";
    static const QByteArray kValue = "<value>";
    // Each occurrence of the property is tried in turn: the schema's copy has an empty <value/>,
    // so no "<value>" comes before its </prop> and the search moves on to the next occurrence.
    for (qsizetype at = data.indexOf(kProperty); at >= 0; at = data.indexOf(kProperty, at + 1)) {
        const qsizetype propEnd = data.indexOf("</prop>", at);
        const qsizetype value = data.indexOf(kValue, at);
        if (propEnd < 0 || value < 0 || value > propEnd) continue;
        const qsizetype from = value + kValue.size();
        const qsizetype to = data.indexOf('<', from);
        if (to < 0 || to > propEnd) continue;
        QString text = QString::fromUtf8(data.mid(from, to - from)).trimmed();
        if (!text.isEmpty()) return text;
    }
    return {};
}

QString CalcServerOptions::DefaultCalcPipeName() {
    // getuid makes the name per user: uid 1000 gives lyrlogger_1000.
    return QStringLiteral("lyrlogger_%1").arg(getuid());
}

}  // namespace lyr
