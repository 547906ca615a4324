#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// What a document of the site shows: a letterhead with its heading, labelled
// values, one per line, and a free text.
struct PdfContent {
    QString title;    // the PDF's own title
    QString heading;  // under the letterhead, e.g. "ELEKTRONİK TEBLİGAT"
    QList<QPair<QString, QString>> rows;
    QString text;
};

QByteArray renderPdf(const PdfContent& content);
