/*
 * Builds the console's port search table and points the shared CMeterComm link at a run's port.
 * SearchMeters enumerates and searches every port, then turns each PortRecord into one
 * TAB-separated row under a header row. AlignColumns pads those rows into columns for printing.
 * SelectPort rebuilds the port list before a run and names the port to open.
 */
#include "lyrlog/port_search.h"

#include <algorithm>
#include <vector>

#include "res/resource.h"
#include "res/string_table.h"

namespace lyr {

QStringList SearchMeters(CMeterComm& link, bool& found) {
    found = false;
    link.EnumeratePorts(link.SelectedPort);
    // With no port listed, the table is empty, without even the header row; callers read an empty
    // table as no port at all.
    if (link.Ports.isEmpty()) return {};
    link.SearchAllPorts();

    QStringList rows{LoadString(IDS_LYRLOG_SEARCH_HEADER)};
    const QString none = QStringLiteral("-");
    const QString makerPrefix = QStringLiteral("ZORVA-");
    for (const PortRecord& port : link.Ports) {
        // A meter that answered has the descriptor "ZORVA-" model '-' serial.
        const QString& descriptor = port.FoundDescriptor;
        const QString& serial = port.FoundSerial;
        // Example: with descriptor "ZORVA-X1-123" and serial "123", the descriptor has the prefix
        // and ends in "-123", so the model is mid(6, 12 - 6 - 3 - 1 = 2), which is "X1".
        const bool answered =
            descriptor.startsWith(makerPrefix) && descriptor.endsWith(u'-' + serial);
        QString model = none;
        if (answered) {
            model = descriptor.mid(makerPrefix.size(),
                                   descriptor.size() - makerPrefix.size() - serial.size() - 1);
            // `found` is set once any row answered and is never cleared within the loop.
            found = true;
        }
        const QString description = port.FriendlyName.isEmpty() ? none : port.FriendlyName;
        rows.append(QStringList{port.PortName, description,
                                answered ? QString::number(port.BaudRate) : none,
                                answered ? serial : none, model}
                        .join(u'\t'));
    }
    return rows;
}

QStringList AlignColumns(const QStringList& rows) {
    std::vector<qsizetype> widths;
    for (const QString& row : rows) {
        const QStringList cells = row.split(u'\t');
        // `widths` grows to the longest row's cell count, so a row with fewer cells still indexes
        // in range.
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
            // Each cell but the last is padded to its column's width plus two spaces ("COM1" in a
            // width-4 column becomes "COM1  "). The last cell is left as it is, so lines carry no
            // trailing spaces.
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
    // A port the enumerator does not list (a path of its own) is named by itself.
    if (!link.PortNames().contains(port)) link.Ports.append(PortRecord{port, port});
    link.SelectedPort = port;
    link.SelectedBaudRate = baudRate;
}

}  // namespace lyr
