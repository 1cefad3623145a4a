#include "lyrlog/port_search.h"

#include <algorithm>
#include <vector>

#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

QStringList SearchMeters(CMeterComm& link, bool& found) {
    found = false;
    link.EnumeratePorts(link.SelectedPort);
    if (link.PortNames.isEmpty()) return {};
    link.SearchAllPorts();

    QStringList rows{LoadString(IDS_LYRLOG_SEARCH_HEADER)};
    const QString none = QStringLiteral("-");
    const QString makerPrefix = QStringLiteral("ZORVA-");
    for (qsizetype i = 0; i < link.PortNames.size(); ++i) {
        // A meter that answered has the descriptor "ZORVA-" model '-' serial.
        const QString descriptor = link.FoundDescriptors.value(i);
        const QString serial = link.FoundSerials.value(i);
        const bool answered =
            descriptor.startsWith(makerPrefix) && descriptor.endsWith(u'-' + serial);
        QString model = none;
        if (answered) {
            model = descriptor.mid(makerPrefix.size(),
                                   descriptor.size() - makerPrefix.size() - serial.size() - 1);
            found = true;
        }
        const QString description =
            link.FriendlyNames.value(i).isEmpty() ? none : link.FriendlyNames.value(i);
        rows.append(QStringList{link.PortNames[i], description,
                                answered ? QString::number(link.PortBaudRates.value(i)) : none,
                                answered ? serial : none, model}
                        .join(u'\t'));
    }
    return rows;
}

QStringList AlignColumns(const QStringList& rows) {
    std::vector<qsizetype> widths;
    for (const QString& row : rows) {
        const QStringList cells = row.split(u'\t');
        widths.resize(std::max<std::size_t>(widths.size(), static_cast<std::size_t>(cells.size())));
        for (qsizetype c = 0; c < cells.size(); ++c)
            widths[static_cast<std::size_t>(c)] =
                std::max(widths[static_cast<std::size_t>(c)], cells[c].size());
    }
    QStringList out;
    for (const QString& row : rows) {
        const QStringList cells = row.split(u'\t');
        QString line;
        for (qsizetype c = 0; c < cells.size(); ++c) {
            if (c + 1 < cells.size())
                line += cells[c].leftJustified(widths[static_cast<std::size_t>(c)] + 2);
            else
                line += cells[c];
        }
        out.append(line);
    }
    return out;
}

void SelectPort(CMeterComm& link, const QString& port, quint32 baudRate) {
    link.EnumeratePorts(port);
    if (!link.PortNames.contains(port)) {
        // The five lists stay the same length, as the dialogs expect.
        link.FriendlyNames.append(port);
        link.PortNames.append(port);
        link.FoundSerials.append(QStringLiteral(" "));
        link.FoundDescriptors.append(QStringLiteral(" "));
        link.PortBaudRates.append(9600);
    }
    link.SelectedPort = port;
    link.SelectedBaudRate = baudRate;
}

}  // namespace lyr
