#pragma once

// What the Lab's tests and benchmark publish as benches do: the payloads are made by the
// publisher's own functions, so that the Lab is tested on what benches really send.

#include <QByteArray>
#include <QString>

#include "publish/payload.h"

namespace lyr::test {

// A bench's messages under `prefix`.
struct FakeBench {
    QString Prefix = QStringLiteral("lyrlogger");
    QString Name;
    QString Model = QStringLiteral("LYR102");
    QString Serial = QStringLiteral("123456");
    qint64 StartMs = 1765640712123;  // its run's start

    [[nodiscard]] BenchTopics Topics() const { return {Prefix, Name}; }
    [[nodiscard]] QString RunId() const { return RunIdOf(StartMs); }
    [[nodiscard]] QByteArray RunPayload() const {
        RunStart start;
        start.Plan.Mode = CaptureInterval;
        start.Plan.Interval = 0.1;
        start.Plan.CountLimit = 1000;
        start.Plan.FilePath = QStringLiteral("/home/op/") + Name + QStringLiteral(".csv");
        start.StartMs = StartMs;
        start.Port = QStringLiteral("ttyUSB0");
        start.Model = Model;
        start.Serial = Serial;
        return RunJson(RunId(), start, start.Plan.FilePath);
    }
    // Capture `number`, taken `number` tenths of a second after the start.
    [[nodiscard]] QByteArray ReadingPayload(int number, const QString& value,
                                            const QString& judge) const {
        RunReading r;
        r.Number = number;
        r.Captured = true;
        r.Value = value;
        r.Judge = judge;
        r.TimeMs = StartMs + 100LL * number;
        return ReadingJson(RunId(), r, Model, Serial);
    }
};

}  // namespace lyr::test
