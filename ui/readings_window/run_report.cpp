#include "ui/readings_window/run_report.h"

#include <algorithm>

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QWidget>

namespace lyr {

namespace {

// The page is laid out in CSS pixels: a widget drawn on it keeps the size it has on a screen
// of 96 dpi, and a point is 4/3 of a pixel as everywhere.
constexpr int kDpi = 96;
constexpr int kGap = 14;
constexpr int kPictureScale = 3;

class CReportPainter {
  public:
    CReportPainter(QPdfWriter& writer, QPainter& painter)
        : m_writer(writer), m_painter(painter), m_area(painter.viewport()) {}

    [[nodiscard]] int Width() const { return m_area.width(); }

    void Heading(const QString& text, int pointSize) {
        QFont font = m_painter.font();
        font.setPointSize(pointSize);
        font.setBold(true);
        const QFontMetrics fm(font, &m_writer);
        Need(fm.height());
        m_painter.save();
        m_painter.setFont(font);
        m_painter.drawText(QRect(0, m_y, Width(), fm.height()), Qt::AlignLeft, text);
        m_painter.restore();
        m_y += fm.height() + kGap / 2;
    }

    void Line(const QString& text) {
        const QFontMetrics fm(m_painter.font(), &m_writer);
        Need(fm.height());
        m_painter.drawText(QRect(0, m_y, Width(), fm.height()), Qt::AlignLeft, text);
        m_y += fm.height();
    }

    // Two tables side by side (either may be empty), each a caption and a text per row.
    void Tables(const QString& leftHeading, const std::vector<ReportLine>& left,
                const QString& rightHeading, const std::vector<ReportLine>& right) {
        const int half = (Width() - kGap) / 2;
        Need(
            std::max(TableHeight(half, leftHeading, left), TableHeight(half, rightHeading, right)));
        const int height = std::max(Table(0, half, leftHeading, left),
                                    Table(half + kGap, half, rightHeading, right));
        m_y += height + kGap;
    }

    // A facts table across the page.
    void Facts(const std::vector<ReportLine>& lines) {
        Need(TableHeight(Width(), QString(), lines));
        m_y += Table(0, Width(), QString(), lines) + kGap;
    }

    // `widget` drawn across the page at `height`: laid out at that size for the drawing, so
    // that its text keeps its size and its plot takes the room, then given its size back. It is
    // drawn as a picture of kPictureScale times the page's pixels (288 dpi): drawn straight onto
    // the PDF, a chart's legend keeps only its first entry.
    void Picture(QWidget* widget, int height) {
        if (widget == nullptr) return;
        Need(height);
        const QSize shown = widget->size();
        const auto layOut = [widget](const QSize& size) {
            widget->resize(size);
            // A chart lays itself out on a posted request.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        };
        const QSize size(Width(), height);
        layOut(size);
        QImage picture(size * kPictureScale, QImage::Format_RGB32);
        picture.setDevicePixelRatio(kPictureScale);
        picture.fill(Qt::white);
        {
            QPainter painter(&picture);
            widget->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        }
        layOut(shown);
        m_painter.drawImage(QRect(QPoint(0, m_y), size), picture);
        m_y += height + kGap;
    }

    [[nodiscard]] int Left() const { return m_area.height() - m_y; }

    bool NewPage() {
        m_y = 0;
        return m_writer.newPage();
    }

  private:
    void Need(int height) {
        if (m_y > 0 && m_y + height > m_area.height()) NewPage();
    }

    // A text too long for its column goes on in the lines below it, broken between words: a
    // figure or a limit is never cut. A single word (a path) is shortened in its middle instead.
    static constexpr int kWrap = Qt::AlignLeft | Qt::TextWordWrap;

    [[nodiscard]] int CaptionWidth(int width, const std::vector<ReportLine>& lines) const {
        const QFontMetrics fm(m_painter.font(), &m_writer);
        int captionWidth = 0;
        for (const ReportLine& line : lines)
            captionWidth = std::max(captionWidth, fm.horizontalAdvance(line.first));
        return std::min(captionWidth + kGap, width / 2);
    }

    [[nodiscard]] int RowHeight(int textWidth, const ReportLine& line) const {
        const QFontMetrics fm(m_painter.font(), &m_writer);
        if (!line.second.contains(u' ')) return fm.height();
        const int text = fm.boundingRect(QRect(0, 0, textWidth, 0), kWrap, line.second).height();
        return std::max(fm.height(), text);
    }

    [[nodiscard]] int TableHeight(int width, const QString& heading,
                                  const std::vector<ReportLine>& lines) const {
        const QFontMetrics fm(m_painter.font(), &m_writer);
        const int textWidth = width - CaptionWidth(width, lines);
        int height = heading.isEmpty() ? 0 : fm.height();
        for (const ReportLine& line : lines) height += RowHeight(textWidth, line);
        return height;
    }

    // Draws the table at m_y and returns its height.
    int Table(int x, int width, const QString& heading, const std::vector<ReportLine>& lines) {
        const QFontMetrics fm(m_painter.font(), &m_writer);
        int y = m_y;
        if (!heading.isEmpty()) {
            QFont bold = m_painter.font();
            bold.setBold(true);
            m_painter.save();
            m_painter.setFont(bold);
            m_painter.drawText(QRect(x, y, width, fm.height()), Qt::AlignLeft, heading);
            m_painter.restore();
            y += fm.height();
        }
        const int captionWidth = CaptionWidth(width, lines);
        const int rest = width - captionWidth;
        for (const ReportLine& line : lines) {
            const int height = RowHeight(rest, line);
            m_painter.drawText(QRect(x, y, captionWidth, fm.height()), Qt::AlignLeft,
                               fm.elidedText(line.first, Qt::ElideRight, captionWidth));
            if (line.second.contains(u' ')) {
                m_painter.drawText(QRect(x + captionWidth, y, rest, height), kWrap, line.second);
            } else {
                m_painter.drawText(QRect(x + captionWidth, y, rest, height), Qt::AlignLeft,
                                   fm.elidedText(line.second, Qt::ElideMiddle, rest));
            }
            y += height;
        }
        return y - m_y;
    }

    QPdfWriter& m_writer;
    QPainter& m_painter;
    QRect m_area;
    int m_y = 0;
};

}  // namespace

QByteArray RunReportPdf(const RunReport& report) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kDpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        writer.setTitle(report.Title + QStringLiteral(" - ") + report.Subtitle);
        writer.setCreator(QStringLiteral("LyrLogger"));
        QPainter painter;
        if (!painter.begin(&writer)) return {};
        QFont font = painter.font();
        font.setPointSize(9);
        // Shaped text may use glyphs the font's character map does not name (the digits of a CJK
        // face after Latin letters are alternates): the PDF's text layer then has no character
        // for them, and copying, searching or reading the report aloud loses "102" of "LYR102".
        // Latin and CJK text read right unshaped; scripts that need shaping still get it.
        font.setStyleStrategy(QFont::PreferNoShaping);
        painter.setFont(font);
        CReportPainter page(writer, painter);
        page.Heading(report.Title, 16);
        if (!report.Subtitle.isEmpty()) page.Heading(report.Subtitle, 11);
        page.Facts(report.Run);
        page.Tables(report.StatisticsHeading, report.Statistics, report.CapabilityHeading,
                    report.Capability);
        page.Picture(report.Trend, 310);
        // The rest of the page when it has room enough, a page of its own otherwise.
        page.Picture(report.Histogram, std::max(page.Left() - 40, 260));
        page.Line(report.Footer);
        if (!painter.end()) return {};
    }
    return buffer.data();
}

}  // namespace lyr
