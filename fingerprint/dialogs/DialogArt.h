#pragma once
// The dialogs' own pictures, drawn by code: the enrollment banner (413 x 65), the reader
// (79 x 114) and the capture and verification background (150 x 218).
#include <QImage>

namespace ridgelop {

QImage EnrollmentBanner();
QImage ReaderPicture();
QImage LiveBackground();

} // namespace ridgelop
