// What the run tells the main window, its view: the reading on display, the holds, the meter
// lost, back, silent or replaced, the end of the run, and the log file of another meter.
#include <QApplication>

#include "link/meter_comm.h"
#include "platform/message_box.h"
#include "platform/meter_vocabulary.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "ui/framework/live_region.h"
#include "ui/main_window/main_window.h"
#include "ui/readings_window/readings_window.h"

namespace lyr {

JudgeColor CLyrSampleDlg::JudgeColorOf(const QString& judge) {
    // The member hides the vocabulary's function of the same name.
    return ::lyr::JudgeColorOf(JudgementOf(judge));
}

// The run has saved a captured reading before this (a failed save is never shown: neither under
// the message box nor after it, where its number would stand for a line the log does not hold)
// and takes it into the reading log beside this.
void CLyrSampleDlg::OnReading(const RunReading& reading) {
    // A capture of the reading shown changes nothing on display.
    if (reading.OfShown) return;
    const bool numbered = m_run.Plan().Mode != CaptureMonitor;
    m_strValue = reading.Value;
    m_strJudge = reading.Judge;
    m_judgeColor = JudgeColorOf(m_strJudge);
    SetDlgItemText(IDC_GROUP_VALUE,
                   numbered ? NumberedCaption(reading.Number) : LoadString(IDS_MEASUREMENT_VALUE));

    m_nLastReadingMs = m_runClock.elapsed();
    if (m_runState == RunState::WaitingForMeter) SetRunState(RunState::Running);
    // The count written keeps up with the readings, at most ten times a second.
    if (m_nLastReadingMs - m_nStatusShownMs >= 100) UpdateStatusLine();
    UpdateData(false);
    AnnounceReading(numbered ? reading.Number : 0);

    // Capture saves the reading on display, so it is offered from the run's first reading on:
    // before it, the display holds only the placeholder.
    if (!m_run.ReadingShown()) {
        if (m_run.Plan().Mode == CaptureEnterKey && ChosenMethod() == CaptureEnterKey &&
            !m_run.StopPending()) {
            EnableDlgItem(IDC_BUTTON_CAPTURE, true);
            GotoDlgCtrl(GetDlgItem(IDC_BUTTON_CAPTURE));
        }
    }
    if (m_pReadingsWnd) m_pReadingsWnd->NoteReading();
}

void CLyrSampleDlg::OnHold(bool holding, bool afterCapture) {
    if (holding) {
        SetRunState(RunState::Holding);
        return;
    }
    if (m_runState == RunState::Holding) SetRunState(RunState::Running);
    if (!afterCapture) return;
    // A run stopped within the hold leaves the window idle, or waiting for the thread to end,
    // with Capture disabled.
    if (m_run.Active() && !m_run.StopPending() && LinkStateText().isEmpty()) {
        EnableDlgItem(IDC_BUTTON_CAPTURE, true);
        GotoDlgCtrl(GetDlgItem(IDC_BUTTON_CAPTURE));
    }
    UpdateData(false);
}

void CLyrSampleDlg::OnMeasLimit() {
    StopLogging();
    EnableControls(true, false);
}

void CLyrSampleDlg::OnIdentity(const QString& model, const QString& serial) {
    SetDlgItemText(IDC_STATIC_SERIAL, LoadString(IDS_SERIAL_PREFIX) + serial);
    m_strSerial = serial;
    m_strModel = model;
    m_strMeterPort = TheMeterComm().SelectedPort;
    UpdateStatusLine();
}

void CLyrSampleDlg::OnStopped() { EnableControls(true, m_bStopPendingMonitor); }

// The run goes on while its meter is away: no box, nothing stopped; Stop ends the wait. The
// reading on display is the last one before the loss: Capture would save it again as a new one,
// so it is not offered until the meter is back.
void CLyrSampleDlg::OnMeterLost() {
    if (m_run.StopPending()) return;
    ShowLinkState(LoadString(IDS_METER_DISCONNECTED));
    if (GetDlgItem(IDC_BUTTON_CAPTURE)->hasFocus()) ParkFocus();
    EnableDlgItem(IDC_BUTTON_CAPTURE, false);
}

void CLyrSampleDlg::OnMeterBack() {
    ShowLinkState({});
    if (ChosenMethod() == CaptureEnterKey && m_run.Plan().Mode == CaptureEnterKey &&
        m_run.ReadingShown() && !m_run.CaptureHold() && !m_run.StopPending()) {
        EnableDlgItem(IDC_BUTTON_CAPTURE, true);
        GotoDlgCtrl(GetDlgItem(IDC_BUTTON_CAPTURE));
    }
}

// The run goes on and asks again; the state line says why no reading comes meanwhile.
void CLyrSampleDlg::OnMeterSilent(bool silent) {
    ShowLinkState(silent ? LoadString(IDS_METER_NOT_ANSWERING) : QString());
}

void CLyrSampleDlg::OnOtherMeter(const QString& model, const QString& serial) {
    const bool monitor = m_run.Plan().Mode == CaptureMonitor;
    StopLogging();
    EnableControls(true, monitor);
    if (monitor && !m_run.Active()) SetDlgItemText(IDC_BUTTON_MONITOR, LoadString(IDS_MONITOR));
    AfxMessageBox(LoadString(IDS_OTHER_METER).arg(model, serial), MB_OK);
}

void CLyrSampleDlg::OnRunEnded(RunEnd /*why*/) { ShowLinkState({}); }

void CLyrSampleDlg::OnSaveFailed(const RunFailure& failure) {
    // The run has stopped taking readings: those the box's message loop delivers are dropped.
    AfxMessageBox(LoadString(failure.Message), MB_OK, failure.Cause);
    if (m_run.Active()) {
        StopLogging();
        EnableControls(true, false);
    }
}

// A file holds the readings of one meter, numbered from 1 in each run: lines of another meter
// after them could not be told apart. That meter gets a file of its own, named as at the
// program's start.
void CLyrSampleDlg::OnMeterConnected(RunPlan& plan, const QString& identity) {
    const CMeterComm& link = TheMeterComm();
    m_rememberedPort = {link.SelectedPort, link.OpenedIdentity};
    // The port this run connected to is the port of the next start too.
    m_settings.ComNo = link.SelectedPort;
    if (!plan.LogsToFile()) return;
    const auto wrote = m_fileMeters.constFind(m_strFilePath);
    if (wrote != m_fileMeters.cend() && *wrote != identity) {
        m_strFilePath = ProposedLogPath(m_settings, m_clock());
        UpdateData(false);
        m_strNote = LoadString(IDS_STATUS_OTHER_METER);
    }
    plan.FilePath = m_strFilePath;
    m_strRunIdentity = identity;
}

bool CLyrSampleDlg::OnRunStarted(const RunStart& start) {
    if (start.Plan.LogsToFile()) m_fileMeters.insert(start.Plan.FilePath, m_strRunIdentity);
    return true;
}

void CLyrSampleDlg::OnSlowOpen(bool begins) {
    // Starting the office takes seconds; the window cannot answer meanwhile.
    if (begins) {
        m_slowOpenCursor.emplace();
        return;
    }
    m_slowOpenCursor.reset();
    // The spreadsheet has just been shown over this window.
    raise();
    activateWindow();
}

std::optional<QColor> CLyrSampleDlg::OnCtlColor(int id) {
    if (id != IDC_STATIC_JUDGE) return std::nullopt;
    switch (m_judgeColor) {
        case JudgeColorRed:
            return m_brushRed;
        case JudgeColorGreen:
            return m_brushGreen;
        default:
            return m_brushWhite;
    }
}

// The reading on display

void CLyrSampleDlg::AnnounceReading(int number) {
    // A new number (a capture, a triggered or an interval reading) is spoken at once. Between
    // them the display follows the meter a reading every few milliseconds, value and judgement
    // flickering: that is spoken at most every kAnnounceMinGapMs, or the screen reader would
    // speak nothing else.
    const bool news = number != m_nAnnouncedNumber;
    if (!news && m_announceClock.isValid() && !m_announceClock.hasExpired(kAnnounceMinGapMs))
        return;
    const QString text =
        number > 0 ? LoadString(IDS_ACC_READING_NUMBERED).arg(m_strValue, m_strJudge).arg(number)
                   : LoadString(IDS_ACC_READING).arg(m_strValue, m_strJudge);
    m_nAnnouncedNumber = number;
    m_announceClock.start();
    Announce(GetDlgItem(IDC_STATIC_VALUE), text);
}

void CLyrSampleDlg::ResetDisplay() {
    m_strValue = QString::fromLatin1(kNoValueText);
    m_strJudge = QString::fromLatin1(kNoJudgeText);
    m_judgeColor = JudgeColorWhite;
    SetDlgItemText(IDC_GROUP_VALUE, LoadString(IDS_MEASUREMENT_VALUE));
    UpdateData(false);
}

}  // namespace lyr
