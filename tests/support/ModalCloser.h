#pragma once
// Closes the next modal dialog once it is shown, remembering what it said.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

struct ModalSeen {
    int count = 0;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
};

// Arms a poll that accepts every modal message box that appears until the
// returned object is destroyed.
class ModalCloser : public QObject {
public:
    explicit ModalCloser(ModalSeen& seen)
        : seen_(seen)
    {
        connect(&poll_, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            ++seen_.count;
            seen_.text = box->text();
            seen_.title = box->windowTitle();
            seen_.icon = box->icon();
            seen_.buttons = int(box->buttons().size());
            if (onShown)
                onShown();
            box->accept();
        });
        poll_.start(10);
    }
    std::function<void()> onShown; // runs while the box is open

private:
    ModalSeen& seen_;
    QTimer poll_;
};
