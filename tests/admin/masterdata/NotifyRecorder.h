#pragma once
// Records the notifications sent through the hub, as "code:text".
#include "LinkClass.h"
#include "ProgramState.h"

#include <QObject>
#include <QStringList>

namespace brevola::test {

class NotifyRecorder : public QObject {
public:
    NotifyRecorder() {
        connect(&LinkObject(), &LinkClass::Notify, this, [this](quint8 code, const QString& text) {
            sent << QStringLiteral("%1:%2").arg(code).arg(text);
        });
    }
    QStringList sent;
};

} // namespace brevola::test
