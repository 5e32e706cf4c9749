#pragma once
// The About box: fixed texts, closed with its close box.
#include <QDialog>

namespace brevola {

class frmHelpAbout : public QDialog {
    Q_OBJECT

public:
    explicit frmHelpAbout(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace brevola
