#pragma once

#include <QSizeF>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPainter;

// Printed images carry no page header and this footer, naming the report and the user (drawn single-underlined
// over its whole length by the printing code).
QString pageFooterText(const QString& userName);

// Paints `pageCount` pages on the device, each with the footer at its bottom. `paintPage` gets the painter in points
// with its origin at the printable area's top left, and the size (points) left above the footer. False when the
// device cannot be painted on.
bool printPagesWithFooter(QPagedPaintDevice& device, const QString& userName, int pageCount,
    const std::function<void(QPainter&, int page, const QSizeF& contentSize)>& paintPage);

// The size (points) a page of the device, or a printable area of that size, leaves above the footer.
QSizeF pageContentSize(const QPagedPaintDevice& device);
QSizeF pageContentSize(const QSizeF& printable);
// Draws the footer below the content of a printable area of that size (points, origin at its top left).
void paintPageFooter(QPainter& painter, const QSizeF& printable, const QString& userName);
