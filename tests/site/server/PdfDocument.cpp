/*
 * Draws a PdfContent onto a single A4 page and returns the PDF bytes from an in-memory buffer. A
 * centred letterhead line and the heading come first, then one line per row in "label: value"
 * form, then the free text word-wrapped into the space left. All positions are in device pixels at
 * 300 dpi.
 */
#include "PdfDocument.h"

#include <QBuffer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

QByteArray renderPdf(const PdfContent& content) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        writer.setTitle(content.title);
        writer.setCreator(QStringLiteral("training-site"));
        QPainter p(&writer);
        const int w = writer.width();
        // At 300 dpi a margin of 150 pixels is half an inch.
        const int margin = 150;
        QFont title(QStringLiteral("DejaVu Sans"));
        title.setPointSize(16);
        title.setBold(true);
        QFont body(QStringLiteral("DejaVu Sans"));
        body.setPointSize(11);

        p.setFont(title);
        p.drawText(QRect(margin, margin, w - 2 * margin, 120), Qt::AlignHCenter,
                   QStringLiteral("VERGİ DAİRESİ UYGULAMASI — EĞİTİM ORTAMI"));
        p.drawText(QRect(margin, margin + 110, w - 2 * margin, 120), Qt::AlignHCenter,
                   content.heading);
        p.setFont(body);
        int y = margin + 320;
        for (const auto& row : content.rows) {
            p.drawText(margin, y, row.first + QStringLiteral(": ") + row.second);
            // Rows are 70 pixels apart; with 3 rows the text starts at margin + 320 + 210 + 60.
            y += 70;
        }
        y += 60;
        // The text box runs down to the bottom margin; there is no new page, so everything lands
        // on one page.
        p.drawText(QRect(margin, y, w - 2 * margin, writer.height() - y - margin),
                   Qt::TextWordWrap, content.text);
    }
    return bytes;
}
