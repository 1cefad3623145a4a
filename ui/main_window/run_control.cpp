// The operator's run control in the main window: Start, Stop, Capture (button and ENTER),
// Monitor, the capture-method radios, Browse, and which controls a run leaves enabled.
#include <QApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include "platform/message_box.h"
#include "record/log_format.h"
#include "record/setting_data.h"
#include "res/resource.h"
#include "res/string_table.h"
#include "run/run_plan.h"
#include "ui/main_window/enter_filter.h"
#include "ui/main_window/main_window.h"

namespace lyr {

namespace {

// Inputs that a run disables, in the order they are switched.
constexpr int kRunInputs[] = {
    IDC_RADIO_SAVE_FILE,        IDC_EDIT_FILE_PATH,      IDC_BUTTON_BROWSE,
    IDC_RADIO_SAVE_EXCEL,       IDC_RADIO_CAPTURE_ENTER, IDC_RADIO_CAPTURE_TRIGGER,
    IDC_RADIO_CAPTURE_INTERVAL, IDC_EDIT_INTERVAL,       IDC_EDIT_TIMES,
};

constexpr unsigned kMenuCommands[] = {ID_MENU_SETTINGS, ID_MENU_COMM_TEST, ID_MENU_ABOUT};

// Reads the locale's decimal mark in the interval as a point ("0,5" in German): the field is
// written back with the point, as the settings file keeps it. A text with both marks is left
// for the prompt.
void AcceptLocaleDecimalMark(QLineEdit* edit) {
    const QString mark = QLocale().decimalPoint();
    if (edit == nullptr || mark == u"." || mark.size() != 1) return;
    const QString text = edit->text();
    if (text.count(mark) == 1 && !text.contains(u'.'))
        edit->setText(QString(text).replace(mark, QStringLiteral(".")));
}

}  // namespace

void CLyrSampleDlg::OnBnClickedStart() {
    if (m_run.Active()) return;
    // A field that does not parse brings its prompt and leaves the focus in it: a run with the
    // previous interval or number of times, which the field would then show again, is not
    // what the operator typed.
    AcceptLocaleDecimalMark(GetEdit(IDC_EDIT_INTERVAL));
    if (!UpdateData(true)) return;
    // A termination signal that closed the prompt: a run now would only delay the exit.
    if (IsEndingSession()) return;
    if (StartLogging(ChosenMethod())) {
        EnableControls(false, false);
    } else {
        StopLogging();
        // Idle, unless the thread of the failed start has not ended yet.
        EnableControls(true, false);
    }
    ResetDisplay();
}

bool CLyrSampleDlg::StartLogging(CaptureMethod mode) {
    if (m_run.Active()) return true;
    // A settings file may hold a decimal comma with the comma separator, which Capture Settings
    // refuses: a text log in that format could never be split into its columns again.
    if (mode != CaptureMonitor && m_nSaveTarget == 0 &&
        !IsSplittableLogFormat(m_settings.Decimal, m_settings.Separator)) {
        AfxMessageBox(LoadString(IDS_LOG_FORMAT_CLASH), MB_OK,
                      LoadString(IDS_LOG_FORMAT_IN_SETTINGS));
        return false;
    }

    m_dInterval = CorrectInterval(m_dInterval);
    if (m_nTimes < 1) m_nTimes = 1;
    UpdateData(false);

    m_strModel.clear();
    m_strSerial.clear();
    m_strMeterPort.clear();
    m_strNote.clear();
    m_lastRun = mode == CaptureMonitor ? LastRun::Monitor : LastRun::Logged;
    NameBenchAfterPort();
    m_runClock.start();
    m_nLastReadingMs = 0;
    SetRunState(RunState::Starting);
    // Opening the port and identifying the meter block the window for up to seconds.
    m_pStatusLine->repaint();

    // The thread, the connect, StartEvent, the log target (OnMeterConnected may give another
    // meter a file of its own), the Readings window's log, Armed: in the run's order.
    const RunStartOutcome outcome =
        m_run.StartLogging(MakeRunPlan(m_settings, {.Mode = mode,
                                                    .CountLimit = m_nTimes,
                                                    .Interval = m_dInterval,
                                                    .Target = SaveTargetOf(m_nSaveTarget),
                                                    .FilePath = m_strFilePath}));
    if (!outcome.Started()) {
        m_lastRun = LastRun::Failed;
        AfxMessageBox(LoadString(outcome.Failure.Message), MB_OK, outcome.Failure.Cause);
        if (outcome.FailedAt == RunStartOutcome::Step::Connect) StopLogging();
        return false;
    }
    DescribeRunToReadings(mode);
    return true;
}

bool CLyrSampleDlg::StopLogging() { return m_run.StopLogging(); }

void CLyrSampleDlg::OnBnClickedStop() {
    // A stop under way is repeated by WM_MEAS_STOP_RETRY until the thread has ended.
    if (!m_run.Active() || m_run.StopPending()) return;
    // Stop ends a monitor run as the Monitor command does: the button is the one in sight.
    if (m_run.Plan().Mode == CaptureMonitor) {
        OnBnClickedMonitor();
        return;
    }
    StopLogging();
    EnableControls(true, false);
}

void CLyrSampleDlg::RefuseCapture(unsigned why) {
    // A foot switch or a keyboard wedge gets no box to dismiss: a beep and a note that goes by
    // itself.
    QApplication::beep();
    ShowNote(LoadString(why), kCaptureNoteMs);
}

void CLyrSampleDlg::OnBnClickedCapture() {
    if (ChosenMethod() != CaptureEnterKey || !m_run.Active()) return;
    // Nothing to save yet, a capture still in its hold, a stop under way, or the meter away.
    if (const unsigned why = m_run.CaptureRefusal(); why != 0) {
        RefuseCapture(why);
        return;
    }
    // Disabling the focused Capture button would pass the focus on to Stop, which a second
    // ENTER or Space within the hold would press.
    ParkFocus();
    EnableDlgItem(IDC_BUTTON_CAPTURE, false);
    UpdateData(false);
    // Saved with the run's 10 ms hold; a failed save is reported by OnSaveFailed.
    (void)m_run.Capture();
}

void CLyrSampleDlg::OnBnClickedMonitor() {
    if (m_run.StopPending()) return;
    QString caption = LoadString(IDS_MONITOR);
    UpdateData(true);
    if (!m_run.Active()) {
        if (StartLogging(CaptureMonitor)) {
            EnableControls(false, true);
            caption = LoadString(IDS_STOP_MONITOR);
        } else {
            StopLogging();
            EnableControls(true, true);
        }
    } else {
        StopLogging();
        EnableControls(true, true);
    }
    SetDlgItemText(IDC_BUTTON_MONITOR, caption);
}

void CLyrSampleDlg::OnBnClickedRadio() { UpdateData(true); }

void CLyrSampleDlg::OnBnClickedBrowse() {
    // Starts from the path as last exchanged; the edit is not read first.
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);  // a new file may be named
    dialog.setNameFilter(LoadString(IDS_LOG_FILE_FILTER));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setDirectory(GetPathDirectory(m_strFilePath));
    dialog.selectFile(GetPathFileName(m_strFilePath));
    if (dialog.exec() != QDialog::Accepted) return;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return;
    m_strFilePath = chosen.first();
    UpdateData(false);
}

bool CLyrSampleDlg::PreTranslateMessage(QKeyEvent* msg) {
    // ESC is dropped, so it never cancels (closes) the window.
    if (msg->key() == Qt::Key_Escape) return true;
    const bool captureRun = ChosenMethod() == CaptureEnterKey && m_run.Active();
    // During a Capture-button run the focus stays on Capture, so ENTER always captures.
    if ((msg->key() == Qt::Key_Tab || msg->key() == Qt::Key_Backtab) && captureRun) return true;
    // Within the hold of a capture the keys that press buttons do nothing: a second ENTER from a
    // fast typist or a keyboard-wedge reader neither captures again nor presses another button.
    const bool pressKey = IsEnterKey(msg) || msg->key() == Qt::Key_Space;
    if (pressKey && captureRun && m_run.CaptureHold()) {
        if (IsEnterKey(msg)) RefuseCapture(IDS_NOT_CAPTURED_HOLD);
        return true;
    }
    // An ENTER that cannot capture (before the run's first reading, with the meter away, while
    // the run stops) finds no enabled default button and would do nothing that can be seen.
    if (IsEnterKey(msg) && captureRun) {
        if (const unsigned why = m_run.CaptureRefusal(); why != 0) {
            RefuseCapture(why);
            return true;
        }
    }
    return false;
}

void CLyrSampleDlg::EnableControls(bool bEnable, bool bMonitor) {
    // The idle state offers the dialogs that use the port. A thread that has not ended yet may
    // still hold the port in a receive, and write to it when it wakes: the run stays active
    // until WM_MEAS_STOP_RETRY has ended it.
    if (bEnable && m_run.Active()) {
        ShowStopPending(bMonitor);
        return;
    }
    SetRunState(bEnable || !m_run.Active() ? RunState::Idle : RunState::Running);
    for (int id : kRunInputs) EnableDlgItem(id, bEnable);
    if (!bMonitor) {
        EnableDlgItem(IDC_BUTTON_MONITOR, bEnable);
        EnableDlgItem(IDC_BUTTON_START, bEnable);
        if (bEnable) {
            EnableDlgItem(IDC_BUTTON_CAPTURE, false);
        } else if (ChosenMethod() == CaptureEnterKey) {
            // Capture comes with the run's first reading (OnMeasReading). Until then the focus
            // must not pass from Start to Stop, where ENTER would end the run.
            EnableDlgItem(IDC_BUTTON_CAPTURE, m_run.ReadingShown());
            if (m_run.ReadingShown())
                GotoDlgCtrl(GetDlgItem(IDC_BUTTON_CAPTURE));
            else
                ParkFocus();
        }
    } else {
        // Stop stays enabled: a monitor started from the context menu would otherwise leave no
        // button that ends it.
        EnableDlgItem(IDC_BUTTON_START, bEnable);
    }
    for (unsigned command : kMenuCommands) EnableMenuItem(command, bEnable);
    if (m_pPublishingItem != nullptr) m_pPublishingItem->setEnabled(bEnable);
}

void CLyrSampleDlg::ShowStopPending(bool bMonitor) {
    m_bStopPendingMonitor = bMonitor;
    SetRunState(RunState::Stopping);
    if (GetDlgItem(IDC_BUTTON_CAPTURE)->hasFocus()) ParkFocus();
    for (int id : kRunInputs) EnableDlgItem(id, false);
    EnableDlgItem(IDC_BUTTON_MONITOR, false);
    EnableDlgItem(IDC_BUTTON_START, false);
    EnableDlgItem(IDC_BUTTON_CAPTURE, false);
    for (unsigned command : kMenuCommands) EnableMenuItem(command, false);
    if (m_pPublishingItem != nullptr) m_pPublishingItem->setEnabled(false);
}

void CLyrSampleDlg::ParkFocus() { setFocus(Qt::OtherFocusReason); }

QString CLyrSampleDlg::NumberedCaption(int number) {
    return LoadString(IDS_VALUE_NUMBERED).arg(LoadString(IDS_MEASUREMENT_VALUE)).arg(number);
}

}  // namespace lyr
