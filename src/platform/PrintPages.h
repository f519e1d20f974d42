#pragma once
// What every print layout of the program shares: its A4 page, the print preview, printing on a
// printer's pages and the same pages as images (tests and the gallery look at those). A layout
// paints in millimetres on a page whose origin is the top left of the printable area.
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QVector>
#include <functional>

class QPainter;
class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace PrintPages {
// A4 with margins of `marginMm` on every side.
QPageLayout a4(double marginMm, QPageLayout::Orientation orientation = QPageLayout::Portrait);

// Paints every page: `pageMm` is the printable area at the origin, `dotsPerMm` the painter's
// resolution; `newPage` ends the page and starts the next, false when there is none to start.
using Painter = std::function<void(QPainter& p, const QRectF& pageMm, double dotsPerMm, const std::function<bool()>& newPage)>;

// Paints on the printer's pages.
void print(QPrinter* printer, const Painter& paint);
// The pages as images at `dpi` dots per inch: white, the size of the whole page, painted within
// its margins.
QVector<QImage> images(const QPageLayout& page, int dpi, const Painter& paint);
// Opens the print preview on `page`, maximised, painting through `render`; `prepare` may add to
// the dialog (a switch on its tool bar) before it shows. From there the user prints or saves a PDF.
void preview(QWidget* parent, const QPageLayout& page, const std::function<void(QPrinter*)>& render,
             const std::function<void(QPrintPreviewDialog&)>& prepare = {});
}
