/*
 * Carries one page painter to two targets: a QPrinter, whose own newPage advances the sheet, and a
 * list of white images, where a page break ends the painter on the last image, appends a fresh one
 * and begins again there. Both hand the painter the printable area in millimetres at the origin
 * plus the dots per millimetre, so a layout scales itself. preview connects a render callback to a
 * maximised preview dialog on a high-resolution printer.
 */
#include "PrintPages.h"

#include "Maximise.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace PrintPages {

QPageLayout a4(double marginMm, QPageLayout::Orientation orientation)
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
}

void print(QPrinter* printer, const Painter& paint)
{
    QPainter p(printer);
    if (!p.isActive())
        return;
    // Only the size of the paint rectangle is passed, placed at the origin, matching the images
    // path, which moves its own origin to the margin.
    const QRectF pageMm(QPointF(0, 0), printer->pageLayout().paintRect(QPageLayout::Millimeter).size());
    // resolution() is in dots per inch; dividing by 25.4 gives dots per millimetre, e.g. 1200 dpi
    // gives about 47.2.
    paint(p, pageMm, printer->resolution() / 25.4, [printer] { return printer->newPage(); });
}

QVector<QImage> images(const QPageLayout& page, int dpi, const Painter& paint)
{
    const QRectF full = page.fullRect(QPageLayout::Millimeter);
    const QRectF paintMm = page.paintRect(QPageLayout::Millimeter);
    const double dotsPerMm = dpi / 25.4;
    // The image covers the whole sheet, margins included: A4 is 210 by 297 mm, so at 150 dpi
    // (5.906 dots per mm) it is 1240 by 1754 pixels.
    const QSize size(qRound(full.width() * dotsPerMm), qRound(full.height() * dotsPerMm));
    QVector<QImage> pages;
    const auto start = [&] {
        QImage img(size, QImage::Format_RGB32);
        img.setDotsPerMeterX(qRound(dotsPerMm * 1000));
        img.setDotsPerMeterY(qRound(dotsPerMm * 1000));
        img.fill(Qt::white);
        pages << img;
    };
    start();
    // One painter for every page: a layout may hold on to it across page breaks.
    QPainter painter(&pages.back());
    // Applied again after every begin, because a restarted painter has no transform; it moves the
    // origin to the top left of the margin.
    const auto place = [&] { painter.translate(paintMm.left() * dotsPerMm, paintMm.top() * dotsPerMm); };
    place();
    paint(painter, QRectF(QPointF(0, 0), paintMm.size()), dotsPerMm, [&] {
        painter.end();
        start();
        painter.begin(&pages.back());
        place();
        // Images have no page limit, so a page break here always succeeds.
        return true;
    });
    painter.end();
    return pages;
}

void preview(QWidget* parent, const QPageLayout& page, const std::function<void(QPrinter*)>& render,
             const std::function<void(QPrintPreviewDialog&)>& prepare)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(page);
    QPrintPreviewDialog dlg(&printer, parent);
    maximise(&dlg);
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&render](QPrinter* p) { render(p); });
    if (prepare)
        prepare(dlg);
    dlg.exec();
}

} // namespace PrintPages
