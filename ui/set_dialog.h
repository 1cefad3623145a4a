#pragma once

#include <QString>
#include <QWidget>

#include "link/meter_comm.h"
#include "record/setting_data.h"
#include "ui/framework/dialog.h"

namespace lyr {

// The settings dialog: the columns a log records, the text format and the external-trigger
// filter. It works on copies of settings fields that its caller hands over before DoModal
// (TakeSettings) and takes back only after IDOK (GiveSettings); it never reads or writes the
// settings file. OK refuses a decimal comma
// with the comma as separator (the log's columns could not be split again) and stays open.
//
// Its template also holds communication controls that are never shown. Their lists are still
// filled from the link, and OK still hands their selections to the link, so that OK also
// confirms the link's port and baud rate.
class CSetDialog : public CDialog {
  public:
    // `link` is the instrument link whose port lists the dialog shows and whose choice OK
    // confirms: the global one in the program, a private one in tests.
    explicit CSetDialog(QWidget* parent = nullptr, CMeterComm& link = TheMeterComm());
    ~CSetDialog() override = default;

    // Copies the settings the dialog shows into its fields.
    void TakeSettings(const CSettingData& settings);
    // Copies its fields back into `settings`. The port and the rate are the link's: OK confirmed
    // them there, and a port the hidden list could not show stays the link's choice.
    void GiveSettings(CSettingData& settings) const;

    // Named after the settings fields they copy.
    bool SaveDataIndex = false;
    bool SaveDate = false;
    bool SaveTime = false;
    bool FilterEnable = false;
    unsigned FilterTime = 0;  // ms, 0 to 1000 after a successful exchange
    QString ComNo = QStringLiteral("ttyS0");
    int BaudRate = 9600;
    int Decimal = 0;    // 0 period, 1 comma; -1 when the list has no selection
    int Separator = 0;  // 0 comma, 1 semicolon, 2 tab, 3 space; -1 when none
    bool SaveJudge = false;
    bool SaveTemp = false;

  protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;

  private:
    CMeterComm& m_link;
    // ComNo named a present port when the dialog opened. The port list is hidden, so the
    // operator cannot choose another there: a configured port that is absent (an adapter not
    // plugged in today) stays configured instead of becoming the first port listed.
    bool m_comNoListed = false;
};

}  // namespace lyr
