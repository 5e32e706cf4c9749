#pragma once
// The pick-list of administrator accounts: writes the chosen account's position into the
// calling window's IndexAdministrator.
#include <QDialog>
#include <QPointer>

class QPushButton;
class QTableWidget;

namespace brevola {

class FormAdmin;

class FormListAdmin : public QDialog {
    Q_OBJECT
public:
    explicit FormListAdmin(QWidget* parent = nullptr);

    // The calling window; emptied when the list closes.
    QPointer<FormAdmin> TempFormAdministrator;

    // Header "User Name", one row per account in collection order, one empty row last.
    void FillAdminList();
    // "Choose Administrator".
    void ChooseAdministrator();

    QTableWidget* GridAdministrator() const { return gridAdministrator_; }
    // The current row as the grid counts it (0 = header, 1 = first account).
    int CurrentRow() const;
    int RowCount() const;
    void SetCurrentRow(int row);
    int HighlightedRow() const { return highlightedRow_; }

    // Closing without choosing writes nothing.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void HighlightGridRow();

    QTableWidget* gridAdministrator_ = nullptr;
    QPushButton* cmdPilih_ = nullptr;
    bool gridPainting_ = false;
    int highlightedRow_ = 0;
};

} // namespace brevola
