#pragma once
// A paged document for the preview's tests: page n shows "Page n" and a line. It records which
// pages were painted for the screen and what was printed or exported, and can take its time
// over each page written, so that a test can cancel a long output.
#include "PagedDocument.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QThread>
#include <chrono>
#include <vector>

namespace brevola::test {

class FakeDocument final : public PagedDocument {
public:
    explicit FakeDocument(int pages, QSizeF size = QSizeF(595, 842)) : pages_(pages), size_(size) {}

    int PageCount() const override { return pages_; }
    QSizeF PageSize() const override { return size_; }
    void PaintPage(QPainter& painter, int number) override {
        painted.push_back(number);
        Draw(painter, number);
    }
    PageOutput Print(QPrinter& printer, PageProgress& progress) override {
        if (!failure.isEmpty()) {
            return PageOutput::Failed;
        }
        int from = 1;
        int to = pages_;
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        }
        return Write(printer, from, to, progress);
    }
    PageOutput ExportPdf(const QString& path, PageProgress& progress) override {
        exportedTo = path;
        if (!failure.isEmpty()) {
            return PageOutput::Failed;
        }
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(size_, QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        return Write(writer, 1, pages_, progress);
    }

    QString OutputFailure() const override { return failure; }

    std::vector<int> painted; // for the screen, in order
    std::vector<int> written; // printed or exported, in order
    std::vector<int> progressTotals;
    QString exportedTo;
    std::chrono::milliseconds pageTime{0};
    QString failure; // a print or an export fails with it

private:
    static void Draw(QPainter& painter, int number) {
        painter.drawText(QPointF(72, 72), QStringLiteral("Page %1").arg(number));
        painter.drawLine(QPointF(72, 80), QPointF(300, 80));
    }
    PageOutput Write(QPagedPaintDevice& device, int from, int to, PageProgress& progress) {
        QPainter painter(&device);
        const double scale = device.logicalDpiX() / 72.0;
        for (int number = from; number <= to; ++number) {
            if (number > from) {
                device.newPage();
            }
            painter.save();
            painter.scale(scale, scale);
            Draw(painter, number);
            painter.restore();
            written.push_back(number);
            QThread::msleep(static_cast<unsigned long>(pageTime.count()));
            progressTotals.push_back(to - from + 1);
            if (!progress.PageDone(number - from + 1, to - from + 1)) {
                return PageOutput::Cancelled;
            }
        }
        return PageOutput::Done;
    }

    int pages_;
    QSizeF size_;
};

} // namespace brevola::test
