#pragma once

#include <QColor>

namespace lyr {

// A judgement's colours, wherever a reading is shown: the main window's value, the Readings
// window's table and chart. HI and LO red, IN green: which judgement takes which colour is
// JudgeColorOf's (platform/meter_vocabulary.h).
inline const QColor kJudgeRed(255, 0, 0);
inline const QColor kJudgeGreen(0, 255, 0);

}  // namespace lyr
