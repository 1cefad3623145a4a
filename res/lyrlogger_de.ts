<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>StringTable</name>
    <message>
        <extracomment>string 101</extracomment>
        <source>Version Information LyrLogger(&amp;A)...</source>
        <comment>101</comment>
        <translation>Versionsinformation LyrLogger(&amp;A)...</translation>
    </message>
    <message>
        <extracomment>string 104</extracomment>
        <source>COM Port:</source>
        <comment>104</comment>
        <translation>COM-Port:</translation>
    </message>
    <message>
        <extracomment>string 105</extracomment>
        <source>Save Details</source>
        <comment>105</comment>
        <translation>Zu speichernde Angaben</translation>
    </message>
    <message>
        <extracomment>string 106</extracomment>
        <source>Data Number</source>
        <comment>106</comment>
        <translation>Datennummer</translation>
    </message>
    <message>
        <extracomment>string 107</extracomment>
        <source>Date</source>
        <comment>107</comment>
        <translation>Datum</translation>
    </message>
    <message>
        <extracomment>string 108</extracomment>
        <source>Time</source>
        <comment>108</comment>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <extracomment>string 109</extracomment>
        <source>EXT Trigger Filter</source>
        <comment>109</comment>
        <translation>EXT-Triggerfilter</translation>
    </message>
    <message>
        <extracomment>string 110</extracomment>
        <source>Enable</source>
        <comment>110</comment>
        <translation>Aktiv</translation>
    </message>
    <message>
        <extracomment>string 111</extracomment>
        <source>Capture Settings</source>
        <comment>111</comment>
        <translation>Erfassungseinstellungen</translation>
    </message>
    <message>
        <extracomment>string 112</extracomment>
        <source>Cancel</source>
        <comment>112</comment>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <extracomment>string 113</extracomment>
        <source>Capture Settings</source>
        <comment>113</comment>
        <translation>Erfassungseinstellungen</translation>
    </message>
    <message>
        <extracomment>string 114</extracomment>
        <source>Help</source>
        <comment>114</comment>
        <translation>Hilfe</translation>
    </message>
    <message>
        <extracomment>string 115</extracomment>
        <source>Save File</source>
        <comment>115</comment>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <extracomment>string 116</extracomment>
        <source>Version Information</source>
        <comment>116</comment>
        <translation>Versionsinformation</translation>
    </message>
    <message>
        <extracomment>string 117</extracomment>
        <source>Communication Settings</source>
        <comment>117</comment>
        <translation>Kommunikationseinstellungen</translation>
    </message>
    <message>
        <extracomment>string 118</extracomment>
        <source>Baud Rate:</source>
        <comment>118</comment>
        <translation>Baudrate:</translation>
    </message>
    <message>
        <extracomment>string 119</extracomment>
        <source>Serial No.:  --------</source>
        <comment>119</comment>
        <translation>Seriennr.:  --------</translation>
    </message>
    <message>
        <extracomment>string 120</extracomment>
        <source>Serial No.: </source>
        <comment>120</comment>
        <translation>Seriennr.: </translation>
    </message>
    <message>
        <extracomment>string 121</extracomment>
        <source>Communication Settings</source>
        <comment>121</comment>
        <translation>Kommunikationseinstellungen</translation>
    </message>
    <message>
        <extracomment>string 122</extracomment>
        <source>Send Data:</source>
        <comment>122</comment>
        <translation>Sendedaten:</translation>
    </message>
    <message>
        <extracomment>string 123</extracomment>
        <source>Receive Data:</source>
        <comment>123</comment>
        <translation>Empfangsdaten:</translation>
    </message>
    <message>
        <extracomment>string 124</extracomment>
        <source>xxxxx</source>
        <comment>124</comment>
        <translation>xxxxx</translation>
    </message>
    <message>
        <extracomment>string 125</extracomment>
        <source>Open</source>
        <comment>125</comment>
        <translation>Öffnen</translation>
    </message>
    <message>
        <extracomment>string 126</extracomment>
        <source>Send</source>
        <comment>126</comment>
        <translation>Senden</translation>
    </message>
    <message>
        <extracomment>string 128</extracomment>
        <source>Refresh COM port list</source>
        <comment>128</comment>
        <translation>COM-Ports neu einlesen</translation>
    </message>
    <message>
        <extracomment>string 129</extracomment>
        <source>Communication Settings</source>
        <comment>129</comment>
        <translation>Kommunikationseinstellungen</translation>
    </message>
    <message>
        <extracomment>string 130</extracomment>
        <source>Not available during measurement</source>
        <comment>130</comment>
        <translation>Während der Messung nicht verfügbar</translation>
    </message>
    <message>
        <extracomment>string 131</extracomment>
        <source>Failed to save data.</source>
        <comment>131</comment>
        <translation>Die Daten konnten nicht gespeichert werden.</translation>
    </message>
    <message>
        <extracomment>string 132</extracomment>
        <source>Stop Monitor</source>
        <comment>132</comment>
        <translation>Monitor beenden</translation>
    </message>
    <message>
        <extracomment>string 133</extracomment>
        <source>Display information about the ZORVA product</source>
        <comment>133</comment>
        <translation>ZORVA-Produktinfo anzeigen</translation>
    </message>
    <message>
        <extracomment>string 134</extracomment>
        <source>Send "*idn?" to all ports?</source>
        <comment>134</comment>
        <translation>"*idn?" an alle Ports senden?</translation>
    </message>
    <message>
        <extracomment>string 135</extracomment>
        <source>Failed to open COM port.</source>
        <comment>135</comment>
        <translation>Der COM-Port konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <extracomment>string 136</extracomment>
        <source>Failed to open Excel.</source>
        <comment>136</comment>
        <translation>Excel konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <extracomment>string 137</extracomment>
        <source>Failed to open file.</source>
        <comment>137</comment>
        <translation>Die Datei konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <extracomment>string 138</extracomment>
        <source>Save Format(Text)</source>
        <comment>138</comment>
        <translation>Format (Textdatei)</translation>
    </message>
    <message>
        <extracomment>string 142</extracomment>
        <source>Communication Test</source>
        <comment>142</comment>
        <translation>Kommunikationstest</translation>
    </message>
    <message>
        <extracomment>string 143</extracomment>
        <source>No response.</source>
        <comment>143</comment>
        <translation>Keine Antwort.</translation>
    </message>
    <message>
        <extracomment>string 144</extracomment>
        <source>Judgment</source>
        <comment>144</comment>
        <translation>Bewertung</translation>
    </message>
    <message>
        <extracomment>string 1011</extracomment>
        <source>Save to File</source>
        <comment>1011</comment>
        <translation>In Datei speichern</translation>
    </message>
    <message>
        <extracomment>string 1012</extracomment>
        <source>Save to Excel</source>
        <comment>1012</comment>
        <translation>In Excel speichern</translation>
    </message>
    <message>
        <extracomment>string 1013</extracomment>
        <source>Decimal Point:</source>
        <comment>1013</comment>
        <translation>Dezimal:</translation>
    </message>
    <message>
        <extracomment>string 1014</extracomment>
        <source>Separator:</source>
        <comment>1014</comment>
        <translation>Trennzeichen:</translation>
    </message>
    <message>
        <extracomment>string 1017</extracomment>
        <source>Capture Method</source>
        <comment>1017</comment>
        <translation>Erfassungsart</translation>
    </message>
    <message>
        <extracomment>string 1018</extracomment>
        <source>With Capture button or ENTER key</source>
        <comment>1018</comment>
        <translation>Mit „Erfassen“ oder ENTER-Taste</translation>
    </message>
    <message>
        <extracomment>string 1019</extracomment>
        <source>With EXT Trigger</source>
        <comment>1019</comment>
        <translation>Mit EXT-Trigger</translation>
    </message>
    <message>
        <extracomment>string 1020</extracomment>
        <source>At Intervals</source>
        <comment>1020</comment>
        <translation>In Intervallen</translation>
    </message>
    <message>
        <extracomment>string 1021</extracomment>
        <source>sec</source>
        <comment>1021</comment>
        <translation>s</translation>
    </message>
    <message>
        <extracomment>string 1022</extracomment>
        <source>Times</source>
        <comment>1022</comment>
        <translation>Mal</translation>
    </message>
    <message>
        <extracomment>string 1024</extracomment>
        <source>Monitor</source>
        <comment>1024</comment>
        <translation>Monitor</translation>
    </message>
    <message>
        <extracomment>string 1025</extracomment>
        <source>Start</source>
        <comment>1025</comment>
        <translation>Start</translation>
    </message>
    <message>
        <extracomment>string 1026</extracomment>
        <source>Capture</source>
        <comment>1026</comment>
        <translation>Erfassen</translation>
    </message>
    <message>
        <extracomment>string 1027</extracomment>
        <source>Stop</source>
        <comment>1027</comment>
        <translation>Stopp</translation>
    </message>
    <message>
        <extracomment>string 1029</extracomment>
        <source>Measurement Value</source>
        <comment>1029</comment>
        <translation>Messwert</translation>
    </message>
    <message>
        <extracomment>string 1030</extracomment>
        <source>Judge</source>
        <comment>1030</comment>
        <translation>Bewertung</translation>
    </message>
    <message>
        <extracomment>string 1031</extracomment>
        <source>Browse</source>
        <comment>1031</comment>
        <translation>Auswählen</translation>
    </message>
    <message>
        <extracomment>string 1032</extracomment>
        <source>Comma( , )</source>
        <comment>1032</comment>
        <translation>Komma( , )</translation>
    </message>
    <message>
        <extracomment>string 1033</extracomment>
        <source>Period( . )</source>
        <comment>1033</comment>
        <translation>Punkt( . )</translation>
    </message>
    <message>
        <extracomment>string 1034</extracomment>
        <source>Tab</source>
        <comment>1034</comment>
        <translation>Tabulator</translation>
    </message>
    <message>
        <extracomment>string 1035</extracomment>
        <source>Space</source>
        <comment>1035</comment>
        <translation>Leerzeichen</translation>
    </message>
    <message>
        <extracomment>string 1036</extracomment>
        <source>Semicolon( ; )</source>
        <comment>1036</comment>
        <translation>Semikolon( ; )</translation>
    </message>
    <message>
        <extracomment>string 1037</extracomment>
        <source>Temperature</source>
        <comment>1037</comment>
        <translation>Temperatur</translation>
    </message>
    <message>
        <extracomment>string 1201</extracomment>
        <source>LibreOffice ended at start without opening (exit status %1).</source>
        <comment>1201</comment>
        <translation>LibreOffice hat sich beim Start beendet, ohne zu öffnen (Exit-Status %1).</translation>
    </message>
    <message>
        <extracomment>string 1202</extracomment>
        <source>The document has been closed.</source>
        <comment>1202</comment>
        <translation>Das Dokument wurde geschlossen.</translation>
    </message>
    <message>
        <extracomment>string 1203</extracomment>
        <source>The sheet is protected.</source>
        <comment>1203</comment>
        <translation>Das Tabellenblatt ist geschützt.</translation>
    </message>
    <message>
        <extracomment>string 1204</extracomment>
        <source>The row does not fit on the sheet: it runs past its last column or row.</source>
        <comment>1204</comment>
        <translation>Die Zeile passt nicht auf das Tabellenblatt: Sie reicht über dessen letzte Spalte oder Zeile hinaus.</translation>
    </message>
    <message>
        <extracomment>string 1205</extracomment>
        <source>The sheet the rows go to has been deleted or moved to another document.</source>
        <comment>1205</comment>
        <translation>Das Tabellenblatt für die Zeilen wurde gelöscht oder in ein anderes Dokument verschoben.</translation>
    </message>
    <message>
        <extracomment>string 1206</extracomment>
        <source>Calc refused the operation.</source>
        <comment>1206</comment>
        <translation>Calc hat den Vorgang abgelehnt.</translation>
    </message>
    <message>
        <extracomment>string 2000</extracomment>
        <source>Meter disconnected: waiting for it to return</source>
        <comment>2000</comment>
        <translation>Messgerät getrennt: Warten, bis es wieder verbunden ist</translation>
    </message>
    <message>
        <extracomment>string 2001</extracomment>
        <source>A different meter (%1, serial %2) is on the port; the run was stopped.</source>
        <comment>2001</comment>
        <translation>Ein anderes Messgerät (%1, Seriennummer %2) ist am Port; die Messung wurde beendet.</translation>
    </message>
    <message>
        <extracomment>string 2100</extracomment>
        <source>Readings</source>
        <comment>2100</comment>
        <translation>Messwerte</translation>
    </message>
    <message>
        <extracomment>string 2101</extracomment>
        <source>Readings</source>
        <comment>2101</comment>
        <translation>Messwerte</translation>
    </message>
    <message>
        <extracomment>string 2102</extracomment>
        <source>No.</source>
        <comment>2102</comment>
        <translation>Nr.</translation>
    </message>
    <message>
        <extracomment>string 2103</extracomment>
        <source>Time</source>
        <comment>2103</comment>
        <translation>Zeitpunkt</translation>
    </message>
    <message>
        <extracomment>string 2104</extracomment>
        <source>Value</source>
        <comment>2104</comment>
        <translation>Wert</translation>
    </message>
    <message>
        <extracomment>string 2105</extracomment>
        <source>Judgement</source>
        <comment>2105</comment>
        <translation>Bewertung</translation>
    </message>
    <message>
        <extracomment>string 2106</extracomment>
        <source>Temperature</source>
        <comment>2106</comment>
        <translation>Temperatur</translation>
    </message>
    <message>
        <extracomment>string 2107</extracomment>
        <source>Saved</source>
        <comment>2107</comment>
        <translation>Gespeichert</translation>
    </message>
    <message>
        <extracomment>string 2108</extracomment>
        <source>captured</source>
        <comment>2108</comment>
        <translation>erfasst</translation>
    </message>
    <message>
        <extracomment>string 2109</extracomment>
        <source>shown only</source>
        <comment>2109</comment>
        <translation>nur angezeigt</translation>
    </message>
    <message>
        <extracomment>string 2110</extracomment>
        <source>Copy</source>
        <comment>2110</comment>
        <translation>Kopieren</translation>
    </message>
    <message>
        <extracomment>string 2111</extracomment>
        <source>Follow</source>
        <comment>2111</comment>
        <translation>Mitlaufen</translation>
    </message>
    <message>
        <extracomment>string 2112</extracomment>
        <source>Save Chart...</source>
        <comment>2112</comment>
        <translation>Diagramm speichern...</translation>
    </message>
    <message>
        <extracomment>string 2113</extracomment>
        <source>Elapsed time (s)</source>
        <comment>2113</comment>
        <translation>Verstrichene Zeit (s)</translation>
    </message>
    <message>
        <extracomment>string 2114</extracomment>
        <source>Value</source>
        <comment>2114</comment>
        <translation>Wert</translation>
    </message>
    <message>
        <extracomment>string 2115</extracomment>
        <source>IN</source>
        <comment>2115</comment>
        <translation>IN</translation>
    </message>
    <message>
        <extracomment>string 2116</extracomment>
        <source>HI / LO</source>
        <comment>2116</comment>
        <translation>HI / LO</translation>
    </message>
    <message>
        <extracomment>string 2117</extracomment>
        <source>No judgement</source>
        <comment>2117</comment>
        <translation>Keine Bewertung</translation>
    </message>
    <message>
        <extracomment>string 2118</extracomment>
        <source>Captured:</source>
        <comment>2118</comment>
        <translation>Erfasst:</translation>
    </message>
    <message>
        <extracomment>string 2119</extracomment>
        <source>Minimum:</source>
        <comment>2119</comment>
        <translation>Minimum:</translation>
    </message>
    <message>
        <extracomment>string 2120</extracomment>
        <source>Maximum:</source>
        <comment>2120</comment>
        <translation>Maximum:</translation>
    </message>
    <message>
        <extracomment>string 2121</extracomment>
        <source>Mean:</source>
        <comment>2121</comment>
        <translation>Mittelwert:</translation>
    </message>
    <message>
        <extracomment>string 2122</extracomment>
        <source>Standard deviation:</source>
        <comment>2122</comment>
        <translation>Standardabweichung:</translation>
    </message>
    <message>
        <extracomment>string 2123</extracomment>
        <source>HI:</source>
        <comment>2123</comment>
        <translation>HI:</translation>
    </message>
    <message>
        <extracomment>string 2124</extracomment>
        <source>IN:</source>
        <comment>2124</comment>
        <translation>IN:</translation>
    </message>
    <message>
        <extracomment>string 2125</extracomment>
        <source>LO:</source>
        <comment>2125</comment>
        <translation>LO:</translation>
    </message>
    <message>
        <extracomment>string 2126</extracomment>
        <source>Yield (IN):</source>
        <comment>2126</comment>
        <translation>Ausbeute (IN):</translation>
    </message>
    <message>
        <extracomment>string 2127</extracomment>
        <source>Readings/s:</source>
        <comment>2127</comment>
        <translation>Messwerte/s:</translation>
    </message>
    <message>
        <extracomment>string 2128</extracomment>
        <source>Progress:</source>
        <comment>2128</comment>
        <translation>Fortschritt:</translation>
    </message>
    <message>
        <extracomment>string 2129</extracomment>
        <source>Time left:</source>
        <comment>2129</comment>
        <translation>Restzeit:</translation>
    </message>
    <message>
        <extracomment>string 2130</extracomment>
        <source>%1 of %2</source>
        <comment>2130</comment>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <extracomment>string 2131</extracomment>
        <source>PNG image (*.png);;SVG drawing (*.svg)</source>
        <comment>2131</comment>
        <translation>PNG-Bild (*.png);;SVG-Zeichnung (*.svg)</translation>
    </message>
    <message>
        <extracomment>string 2132</extracomment>
        <source>Failed to save the chart.</source>
        <comment>2132</comment>
        <translation>Das Diagramm konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <extracomment>string 2133</extracomment>
        <source>Statistics</source>
        <comment>2133</comment>
        <translation>Statistik</translation>
    </message>
    <message>
        <extracomment>string 2134</extracomment>
        <source>%1 older readings are no longer listed; the chart and the statistics still include them.</source>
        <comment>2134</comment>
        <translation>%1 ältere Messwerte sind nicht mehr aufgeführt; Diagramm und Statistik enthalten sie weiterhin.</translation>
    </message>
    <message>
        <extracomment>string 2150</extracomment>
        <source>Idle</source>
        <comment>2150</comment>
        <translation>Bereit</translation>
    </message>
    <message>
        <extracomment>string 2151</extracomment>
        <source>Starting</source>
        <comment>2151</comment>
        <translation>Startet</translation>
    </message>
    <message>
        <extracomment>string 2152</extracomment>
        <source>Running</source>
        <comment>2152</comment>
        <translation>Läuft</translation>
    </message>
    <message>
        <extracomment>string 2153</extracomment>
        <source>Holding</source>
        <comment>2153</comment>
        <translation>Anzeige gehalten</translation>
    </message>
    <message>
        <extracomment>string 2154</extracomment>
        <source>Waiting for the meter</source>
        <comment>2154</comment>
        <translation>Warten auf das Messgerät</translation>
    </message>
    <message>
        <extracomment>string 2155</extracomment>
        <source>Stopping</source>
        <comment>2155</comment>
        <translation>Wird beendet</translation>
    </message>
    <message>
        <extracomment>string 2156</extracomment>
        <source>%1 at %2 baud</source>
        <comment>2156</comment>
        <translation>%1 mit %2 Baud</translation>
    </message>
    <message>
        <extracomment>string 2157</extracomment>
        <source>Lines: %1</source>
        <comment>2157</comment>
        <translation>Zeilen: %1</translation>
    </message>
    <message>
        <extracomment>string 2158</extracomment>
        <source>Rows: %1</source>
        <comment>2158</comment>
        <translation>Zeilen: %1</translation>
    </message>
    <message>
        <extracomment>string 2159</extracomment>
        <source>%1, sheet %2</source>
        <comment>2159</comment>
        <translation>%1, Tabellenblatt %2</translation>
    </message>
    <message>
        <extracomment>string 2160</extracomment>
        <source>no port</source>
        <comment>2160</comment>
        <translation>kein Port</translation>
    </message>
    <message>
        <extracomment>string 2161</extracomment>
        <source>Calc</source>
        <comment>2161</comment>
        <translation>Calc</translation>
    </message>
    <message>
        <extracomment>string 2200</extracomment>
        <source>%1: permission denied. Serial ports belong to the group "dialout": add your user to it (sudo adduser $USER dialout), then log out and in again.</source>
        <comment>2200</comment>
        <translation>%1: Zugriff verweigert. Serielle Ports gehören der Gruppe „dialout“: Nehmen Sie Ihren Benutzer in diese Gruppe auf (sudo adduser $USER dialout), melden Sie sich dann ab und wieder an.</translation>
    </message>
    <message>
        <extracomment>string 2201</extracomment>
        <source>%1 is in use by %2 (process %3). Close that program or choose another port.</source>
        <comment>2201</comment>
        <translation>%1 wird von %2 (Prozess %3) benutzt. Beenden Sie dieses Programm oder wählen Sie einen anderen Port.</translation>
    </message>
    <message>
        <extracomment>string 2202</extracomment>
        <source>%1 is in use by another program. Close that program or choose another port.</source>
        <comment>2202</comment>
        <translation>%1 wird von einem anderen Programm benutzt. Beenden Sie dieses Programm oder wählen Sie einen anderen Port.</translation>
    </message>
    <message>
        <extracomment>string 2203</extracomment>
        <source>%1 does not exist. Is the serial adapter plugged in?</source>
        <comment>2203</comment>
        <translation>%1 existiert nicht. Ist der serielle Adapter eingesteckt?</translation>
    </message>
    <message>
        <extracomment>string 2204</extracomment>
        <source>%1 is not a serial port.</source>
        <comment>2204</comment>
        <translation>%1 ist kein serieller Port.</translation>
    </message>
    <message>
        <extracomment>string 2206</extracomment>
        <source>No meter answered on %1 at %2 baud. Check the cable and the meter's power, that the meter is set to %2 baud, or search all ports in Communication Settings.</source>
        <comment>2206</comment>
        <translation>Kein Messgerät hat an %1 mit %2 Baud geantwortet. Prüfen Sie das Kabel und die Stromversorgung des Messgeräts und ob es auf %2 Baud eingestellt ist, oder durchsuchen Sie alle Ports in den Kommunikationseinstellungen.</translation>
    </message>
    <message>
        <extracomment>string 2208</extracomment>
        <source>the disk is full</source>
        <comment>2208</comment>
        <translation>der Datenträger ist voll</translation>
    </message>
    <message>
        <extracomment>string 2209</extracomment>
        <source>permission denied</source>
        <comment>2209</comment>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <extracomment>string 2210</extracomment>
        <source>the file system is read-only</source>
        <comment>2210</comment>
        <translation>das Dateisystem ist schreibgeschützt</translation>
    </message>
    <message>
        <extracomment>string 2211</extracomment>
        <source>No port is selected. Choose one in Communication Settings.</source>
        <comment>2211</comment>
        <translation>Kein Port ausgewählt. Wählen Sie einen in den Kommunikationseinstellungen.</translation>
    </message>
    <message>
        <extracomment>string 2212</extracomment>
        <source>another program holds the file</source>
        <comment>2212</comment>
        <translation>ein anderes Programm hält die Datei geöffnet</translation>
    </message>
    <message>
        <extracomment>string 2213</extracomment>
        <source>the folder does not exist</source>
        <comment>2213</comment>
        <translation>der Ordner existiert nicht</translation>
    </message>
    <message>
        <extracomment>string 2220</extracomment>
        <source>Trying %1 at %2 baud...</source>
        <comment>2220</comment>
        <translation>Versuche %1 mit %2 Baud...</translation>
    </message>
    <message>
        <extracomment>string 2301</extracomment>
        <source>Try 'lyrlog --help' for more information.</source>
        <comment>2301</comment>
        <translation>Weitere Informationen mit 'lyrlog --help'.</translation>
    </message>
    <message>
        <extracomment>string 2302</extracomment>
        <source>unrecognised option '%1'</source>
        <comment>2302</comment>
        <translation>unbekannte Option '%1'</translation>
    </message>
    <message>
        <extracomment>string 2303</extracomment>
        <source>option '%1' needs a value</source>
        <comment>2303</comment>
        <translation>Option '%1' braucht einen Wert</translation>
    </message>
    <message>
        <extracomment>string 2304</extracomment>
        <source>invalid value '%2' for %1</source>
        <comment>2304</comment>
        <translation>ungültiger Wert '%2' für %1</translation>
    </message>
    <message>
        <extracomment>string 2305</extracomment>
        <source>unexpected argument '%1'</source>
        <comment>2305</comment>
        <translation>unerwartetes Argument '%1'</translation>
    </message>
    <message>
        <extracomment>string 2306</extracomment>
        <source>no settings file '%1'</source>
        <comment>2306</comment>
        <translation>keine Einstellungsdatei '%1'</translation>
    </message>
    <message>
        <extracomment>string 2307</extracomment>
        <source>the settings capture with the Capture button or ENTER, which needs the window: give --mode</source>
        <comment>2307</comment>
        <translation>die Einstellungen erfassen mit der Schaltfläche „Erfassen“ oder ENTER, was das Fenster braucht: --mode angeben</translation>
    </message>
    <message>
        <extracomment>string 2308</extracomment>
        <source>--output and --calc exclude each other</source>
        <comment>2308</comment>
        <translation>--output und --calc schließen einander aus</translation>
    </message>
    <message>
        <extracomment>string 2310</extracomment>
        <source>Meter: %1, serial number %2</source>
        <comment>2310</comment>
        <translation>Messgerät: %1, Seriennummer %2</translation>
    </message>
    <message>
        <extracomment>string 2311</extracomment>
        <source>Log: %1</source>
        <comment>2311</comment>
        <translation>Protokoll: %1</translation>
    </message>
    <message>
        <extracomment>string 2312</extracomment>
        <source>Log: LibreOffice Calc</source>
        <comment>2312</comment>
        <translation>Protokoll: LibreOffice Calc</translation>
    </message>
    <message>
        <extracomment>string 2313</extracomment>
        <source>Monitor: nothing is saved</source>
        <comment>2313</comment>
        <translation>Monitor: Es wird nichts gespeichert</translation>
    </message>
    <message>
        <extracomment>string 2320</extracomment>
        <source>Readings: %1
Minimum:  %2
Maximum:  %3
Mean:     %4
Std dev:  %5
HI:       %6
IN:       %7
LO:       %8
Yield:    %9</source>
        <comment>2320</comment>
        <translation>Messwerte: %1
Minimum:   %2
Maximum:   %3
Mittel:    %4
Stdabw.:   %5
HI:        %6
IN:        %7
LO:        %8
Ausbeute:  %9</translation>
    </message>
    <message>
        <extracomment>string 2330</extracomment>
        <source>PORT	DESCRIPTION	RATE	SERIAL	MODEL</source>
        <comment>2330</comment>
        <translation>PORT	BESCHREIBUNG	BAUDRATE	SERIENNUMMER	MODELL</translation>
    </message>
    <message>
        <extracomment>string 2331</extracomment>
        <source>No serial port found.</source>
        <comment>2331</comment>
        <translation>Kein serieller Port gefunden.</translation>
    </message>
    <message>
        <extracomment>string 2332</extracomment>
        <source>No meter answered.</source>
        <comment>2332</comment>
        <translation>Kein Messgerät hat geantwortet.</translation>
    </message>
    <message>
        <extracomment>string 2340</extracomment>
        <source>Meter reconnected: the run goes on</source>
        <comment>2340</comment>
        <translation>Gerät wieder verbunden: die Messung geht weiter</translation>
    </message>
    <message>
        <extracomment>string 2400</extracomment>
        <source>Log file</source>
        <comment>2400</comment>
        <translation>Protokolldatei</translation>
    </message>
    <message>
        <extracomment>string 2401</extracomment>
        <source>Path of the text file the readings are written to</source>
        <comment>2401</comment>
        <translation>Pfad der Textdatei, in die die Messwerte geschrieben werden</translation>
    </message>
    <message>
        <extracomment>string 2402</extracomment>
        <source>Interval in seconds</source>
        <comment>2402</comment>
        <translation>Intervall in Sekunden</translation>
    </message>
    <message>
        <extracomment>string 2403</extracomment>
        <source>Time between two readings, 0.0 to 3600.0 seconds</source>
        <comment>2403</comment>
        <translation>Zeit zwischen zwei Messungen, 0,0 bis 3600,0 Sekunden</translation>
    </message>
    <message>
        <extracomment>string 2404</extracomment>
        <source>Number of readings</source>
        <comment>2404</comment>
        <translation>Anzahl der Messungen</translation>
    </message>
    <message>
        <extracomment>string 2405</extracomment>
        <source>How many readings an interval run takes, at least 1</source>
        <comment>2405</comment>
        <translation>Wie viele Messungen ein Intervalllauf aufnimmt, mindestens 1</translation>
    </message>
    <message>
        <extracomment>string 2407</extracomment>
        <source>The last reading of the meter</source>
        <comment>2407</comment>
        <translation>Der letzte Messwert des Geräts</translation>
    </message>
    <message>
        <extracomment>string 2409</extracomment>
        <source>HI, IN or LO: the reading against the meter's comparator limits</source>
        <comment>2409</comment>
        <translation>HI, IN oder LO: der Messwert gemessen an den Komparatorgrenzen des Geräts</translation>
    </message>
    <message>
        <extracomment>string 2410</extracomment>
        <source>Starts a run with the chosen capture method</source>
        <comment>2410</comment>
        <translation>Startet eine Messung mit der gewählten Erfassungsart</translation>
    </message>
    <message>
        <extracomment>string 2411</extracomment>
        <source>Ends the run</source>
        <comment>2411</comment>
        <translation>Beendet die Messung</translation>
    </message>
    <message>
        <extracomment>string 2412</extracomment>
        <source>Saves the reading on display; Enter does the same</source>
        <comment>2412</comment>
        <translation>Speichert den angezeigten Messwert; die Eingabetaste tut dasselbe</translation>
    </message>
    <message>
        <extracomment>string 2413</extracomment>
        <source>Chooses the log file</source>
        <comment>2413</comment>
        <translation>Wählt die Protokolldatei</translation>
    </message>
    <message>
        <extracomment>string 2414</extracomment>
        <source>Writes each reading as a row into the active LibreOffice Calc sheet</source>
        <comment>2414</comment>
        <translation>Schreibt jeden Messwert als Zeile in das aktive Tabellenblatt von LibreOffice Calc</translation>
    </message>
    <message>
        <extracomment>string 2415</extracomment>
        <source>Writes each reading as a line of the log file</source>
        <comment>2415</comment>
        <translation>Schreibt jeden Messwert als Zeile in die Protokolldatei</translation>
    </message>
    <message>
        <extracomment>string 2416</extracomment>
        <source>Takes a reading on each trigger pulse at the meter's EXT input</source>
        <comment>2416</comment>
        <translation>Nimmt bei jedem Triggerimpuls am EXT-Eingang des Geräts einen Messwert auf</translation>
    </message>
    <message>
        <extracomment>string 2417</extracomment>
        <source>Takes readings at the interval, as many as the number of readings</source>
        <comment>2417</comment>
        <translation>Nimmt im eingestellten Intervall so viele Messwerte auf, wie die Anzahl angibt</translation>
    </message>
    <message>
        <extracomment>string 2418</extracomment>
        <source>Shows the readings without saving them</source>
        <comment>2418</comment>
        <translation>Zeigt die Messwerte an, ohne sie zu speichern</translation>
    </message>
    <message>
        <extracomment>string 2419</extracomment>
        <source>%1, %2, number %3</source>
        <comment>2419</comment>
        <translation>%1, %2, Nummer %3</translation>
    </message>
    <message>
        <extracomment>string 2421</extracomment>
        <source>Filter time in milliseconds</source>
        <comment>2421</comment>
        <translation>Filterzeit in Millisekunden</translation>
    </message>
    <message>
        <extracomment>string 2422</extracomment>
        <source>After a trigger, further triggers within this time are ignored</source>
        <comment>2422</comment>
        <translation>Nach einem Trigger werden weitere Trigger innerhalb dieser Zeit ignoriert</translation>
    </message>
    <message>
        <extracomment>string 2423</extracomment>
        <source>Ignores triggers within the filter time after a reading</source>
        <comment>2423</comment>
        <translation>Ignoriert Trigger innerhalb der Filterzeit nach einer Messung</translation>
    </message>
    <message>
        <extracomment>string 2424</extracomment>
        <source>Writes the running number of each reading into the log</source>
        <comment>2424</comment>
        <translation>Schreibt die laufende Nummer jeder Messung ins Protokoll</translation>
    </message>
    <message>
        <extracomment>string 2425</extracomment>
        <source>Writes the date of each reading into the log</source>
        <comment>2425</comment>
        <translation>Schreibt das Datum jeder Messung ins Protokoll</translation>
    </message>
    <message>
        <extracomment>string 2426</extracomment>
        <source>Writes the time of each reading into the log</source>
        <comment>2426</comment>
        <translation>Schreibt die Uhrzeit jeder Messung ins Protokoll</translation>
    </message>
    <message>
        <extracomment>string 2427</extracomment>
        <source>Writes the judgement of each reading into the log</source>
        <comment>2427</comment>
        <translation>Schreibt die Bewertung jeder Messung ins Protokoll</translation>
    </message>
    <message>
        <extracomment>string 2428</extracomment>
        <source>Writes the meter's temperature with each reading into the log</source>
        <comment>2428</comment>
        <translation>Schreibt die Temperatur des Geräts zu jeder Messung ins Protokoll</translation>
    </message>
    <message>
        <extracomment>string 2429</extracomment>
        <source>A command line for the meter; Enter sends it</source>
        <comment>2429</comment>
        <translation>Eine Befehlszeile für das Gerät; die Eingabetaste sendet sie</translation>
    </message>
    <message>
        <extracomment>string 2430</extracomment>
        <source>The meter's reply to the line sent</source>
        <comment>2430</comment>
        <translation>Die Antwort des Geräts auf die gesendete Zeile</translation>
    </message>
    <message>
        <extracomment>string 2431</extracomment>
        <source>Asks every port for the identity of its meter</source>
        <comment>2431</comment>
        <translation>Fragt an jedem Port die Kennung des angeschlossenen Geräts ab</translation>
    </message>
    <message>
        <extracomment>string 2432</extracomment>
        <source>Sends the line to the meter on the chosen port at the chosen rate</source>
        <comment>2432</comment>
        <translation>Sendet die Zeile über den gewählten Port mit der gewählten Baudrate an das Gerät</translation>
    </message>
    <message>
        <extracomment>string 2434</extracomment>
        <source>Serial number of the meter of the run</source>
        <comment>2434</comment>
        <translation>Seriennummer des Geräts der laufenden Messung</translation>
    </message>
    <message>
        <extracomment>string 2435</extracomment>
        <source>text (*.csv *.txt *.dat)</source>
        <comment>2435</comment>
        <translation>Text (*.csv *.txt *.dat)</translation>
    </message>
    <message>
        <extracomment>string 2600</extracomment>
        <source>Readings of the run</source>
        <comment>2600</comment>
        <translation>Messwerte der Messung</translation>
    </message>
    <message>
        <extracomment>string 2601</extracomment>
        <source>Every reading of the run with its judgement, the newest at the bottom; Ctrl+C copies the selected rows</source>
        <comment>2601</comment>
        <translation>Jeder Messwert der Messung mit seiner Bewertung, der neueste unten; Strg+C kopiert die ausgewählten Zeilen</translation>
    </message>
    <message>
        <extracomment>string 2602</extracomment>
        <source>Trend chart</source>
        <comment>2602</comment>
        <translation>Verlaufsdiagramm</translation>
    </message>
    <message>
        <extracomment>string 2603</extracomment>
        <source>Captured values against elapsed time: IN as green circles, HI and LO as red squares, readings without judgement as blue triangles. Plus and minus zoom, the arrow keys move along the time axis</source>
        <comment>2603</comment>
        <translation>Erfasste Werte über der verstrichenen Zeit: IN als grüne Kreise, HI und LO als rote Quadrate, Messwerte ohne Bewertung als blaue Dreiecke. Plus und Minus zoomen, die Pfeiltasten verschieben die Zeitachse</translation>
    </message>
    <message>
        <extracomment>string 2604</extracomment>
        <source>The chart shows the whole run and follows each new reading</source>
        <comment>2604</comment>
        <translation>Das Diagramm zeigt die ganze Messung und folgt jedem neuen Messwert</translation>
    </message>
    <message>
        <extracomment>string 2605</extracomment>
        <source>Saves the chart as a PNG image or an SVG drawing</source>
        <comment>2605</comment>
        <translation>Speichert das Diagramm als PNG-Bild oder SVG-Zeichnung</translation>
    </message>
    <message>
        <extracomment>string 2606</extracomment>
        <source>Where the run stands: state, port, meter, target, lines written and elapsed time</source>
        <comment>2606</comment>
        <translation>Stand der Messung: Zustand, Port, Messgerät, Ziel, geschriebene Zeilen und verstrichene Zeit</translation>
    </message>
    <message>
        <extracomment>string 2607</extracomment>
        <source>Statistics of the captured readings of the run</source>
        <comment>2607</comment>
        <translation>Statistik der erfassten Messwerte der Messung</translation>
    </message>
    <message>
        <extracomment>string 2700</extracomment>
        <source>The meter does not answer: asking again for the reading</source>
        <comment>2700</comment>
        <translation>Das Messgerät antwortet nicht: der Messwert wird erneut abgefragt</translation>
    </message>
    <message>
        <extracomment>string 2701</extracomment>
        <source>The meter answers again: the run goes on</source>
        <comment>2701</comment>
        <translation>Das Messgerät antwortet wieder: die Messung geht weiter</translation>
    </message>
    <message>
        <extracomment>string 2720</extracomment>
        <source>A decimal comma cannot go with the comma as separator: no program could tell the columns of the log apart.</source>
        <comment>2720</comment>
        <translation>Ein Dezimalkomma ist mit dem Komma als Trennzeichen nicht möglich: Kein Programm könnte die Spalten des Protokolls auseinanderhalten.</translation>
    </message>
    <message>
        <extracomment>string 2721</extracomment>
        <source>Choose another separator or the decimal point.</source>
        <comment>2721</comment>
        <translation>Wählen Sie ein anderes Trennzeichen oder den Dezimalpunkt.</translation>
    </message>
    <message>
        <extracomment>string 2722</extracomment>
        <source>Choose another separator or the decimal point in Capture Settings.</source>
        <comment>2722</comment>
        <translation>Wählen Sie in den Erfassungseinstellungen ein anderes Trennzeichen oder den Dezimalpunkt.</translation>
    </message>
    <message>
        <extracomment>string 2723</extracomment>
        <source>a decimal comma cannot go with the comma as separator: no program could tell the columns of the log apart; give another --separator or --decimal point</source>
        <comment>2723</comment>
        <translation>ein Dezimalkomma ist mit dem Komma als Trennzeichen nicht möglich: Kein Programm könnte die Spalten des Protokolls auseinanderhalten; geben Sie ein anderes --separator oder --decimal point an</translation>
    </message>
    <message>
        <extracomment>string 2724</extracomment>
        <source>the file was deleted or replaced while the run wrote to it</source>
        <comment>2724</comment>
        <translation>die Datei wurde gelöscht oder ersetzt, während der Lauf in sie schrieb</translation>
    </message>
    <message>
        <extracomment>string 2725</extracomment>
        <source>%1: %2. No setting is taken from it, and it is left as it is.</source>
        <comment>2725</comment>
        <translation>%1: %2. Keine Einstellung wird daraus übernommen, und die Datei bleibt, wie sie ist.</translation>
    </message>
    <message>
        <extracomment>string 2727</extracomment>
        <source>it is a folder, not a file</source>
        <comment>2727</comment>
        <translation>es ist ein Ordner, keine Datei</translation>
    </message>
    <message>
        <extracomment>string 2728</extracomment>
        <source>it is not a regular file</source>
        <comment>2728</comment>
        <translation>es ist keine reguläre Datei</translation>
    </message>
    <message>
        <extracomment>string 2729</extracomment>
        <source>it could not be read when the program started, so it was left as it is</source>
        <comment>2729</comment>
        <translation>sie konnte beim Programmstart nicht gelesen werden und blieb daher, wie sie ist</translation>
    </message>
    <message>
        <extracomment>string 2730</extracomment>
        <source>No place for the settings file was found: neither the program's folder nor a home folder is known.</source>
        <comment>2730</comment>
        <translation>Für die Einstellungsdatei wurde kein Ort gefunden: Weder der Ordner des Programms noch ein Benutzerordner ist bekannt.</translation>
    </message>
    <message>
        <extracomment>string 2731</extracomment>
        <source>a setting holds a line break, which the file cannot keep</source>
        <comment>2731</comment>
        <translation>eine Einstellung enthält einen Zeilenumbruch, den die Datei nicht aufnehmen kann</translation>
    </message>
    <message>
        <extracomment>string 2740</extracomment>
        <source>%1 is not among the serial ports found. Choose a port in Communication Settings.</source>
        <comment>2740</comment>
        <translation>%1 ist nicht unter den gefundenen seriellen Ports. Wählen Sie einen Port in den Kommunikationseinstellungen.</translation>
    </message>
    <message>
        <extracomment>string 2741</extracomment>
        <source>Port %1 from %2.</source>
        <comment>2741</comment>
        <translation>Port %1 aus %2.</translation>
    </message>
    <message>
        <extracomment>string 2742</extracomment>
        <source>Rate %1 baud from %2.</source>
        <comment>2742</comment>
        <translation>Rate %1 Baud aus %2.</translation>
    </message>
    <message>
        <extracomment>string 2743</extracomment>
        <source>Port %1: the default, since %2 does not exist.</source>
        <comment>2743</comment>
        <translation>Port %1: die Voreinstellung, da %2 nicht existiert.</translation>
    </message>
    <message>
        <extracomment>string 2744</extracomment>
        <source>Rate %1 baud: the default, since %2 does not exist.</source>
        <comment>2744</comment>
        <translation>Rate %1 Baud: die Voreinstellung, da %2 nicht existiert.</translation>
    </message>
    <message>
        <extracomment>string 2745</extracomment>
        <source>Meter disconnected: the cable came and went %1 times in the last minute. Waiting for it to return; further notes are held back for a minute at a time.</source>
        <comment>2745</comment>
        <translation>Messgerät getrennt: das Kabel war in der letzten Minute %1-mal weg und wieder da. Warten, bis es wieder verbunden ist; weitere Meldungen werden jeweils eine Minute lang zurückgehalten.</translation>
    </message>
    <message>
        <extracomment>string 2746</extracomment>
        <source>The cable came and went %1 times in the last minute; the meter is connected now.</source>
        <comment>2746</comment>
        <translation>Das Kabel war in der letzten Minute %1-mal weg und wieder da; das Messgerät ist jetzt verbunden.</translation>
    </message>
    <message>
        <extracomment>string 2747</extracomment>
        <source>The cable came and went %1 times in the last minute; the meter is away, waiting for it to return.</source>
        <comment>2747</comment>
        <translation>Das Kabel war in der letzten Minute %1-mal weg und wieder da; das Messgerät ist getrennt, Warten, bis es wieder verbunden ist.</translation>
    </message>
    <message>
        <extracomment>string 2748</extracomment>
        <source>The port came and went.</source>
        <comment>2748</comment>
        <translation>Der Port ist erschienen und wieder verschwunden.</translation>
    </message>
    <message>
        <extracomment>string 2749</extracomment>
        <source>%1 appeared and disappeared while the meter was being connected. Check the cable and the adapter's plug.</source>
        <comment>2749</comment>
        <translation>%1 ist erschienen und wieder verschwunden, während das Messgerät verbunden wurde. Prüfen Sie das Kabel und den Stecker des Adapters.</translation>
    </message>
    <message>
        <extracomment>string 2760</extracomment>
        <source>%1 No.%2</source>
        <comment>2760</comment>
        <translation>%1 Nr. %2</translation>
    </message>
    <message>
        <extracomment>string 2761</extracomment>
        <source>Press Stop to end the run, then close the window.</source>
        <comment>2761</comment>
        <translation>Beenden Sie die Messung mit Stopp und schließen Sie dann das Fenster.</translation>
    </message>
    <message>
        <extracomment>string 2762</extracomment>
        <source>Start failed</source>
        <comment>2762</comment>
        <translation>Start fehlgeschlagen</translation>
    </message>
    <message>
        <extracomment>string 2763</extracomment>
        <source>%1 not present</source>
        <comment>2763</comment>
        <translation>%1 nicht vorhanden</translation>
    </message>
    <message>
        <extracomment>string 2764</extracomment>
        <source>Another meter: new log file</source>
        <comment>2764</comment>
        <translation>Anderes Messgerät: neue Protokolldatei</translation>
    </message>
    <message>
        <extracomment>string 2765</extracomment>
        <source>Not captured: no reading on display yet</source>
        <comment>2765</comment>
        <translation>Nicht erfasst: noch kein Messwert angezeigt</translation>
    </message>
    <message>
        <extracomment>string 2766</extracomment>
        <source>Not captured: the previous capture is still being saved</source>
        <comment>2766</comment>
        <translation>Nicht erfasst: die vorige Erfassung wird noch gespeichert</translation>
    </message>
    <message>
        <extracomment>string 2767</extracomment>
        <source>Not captured: the meter is away</source>
        <comment>2767</comment>
        <translation>Nicht erfasst: das Messgerät ist nicht verbunden</translation>
    </message>
    <message>
        <extracomment>string 2768</extracomment>
        <source>Not captured: the run is stopping</source>
        <comment>2768</comment>
        <translation>Nicht erfasst: die Messung wird beendet</translation>
    </message>
    <message>
        <extracomment>string 2780</extracomment>
        <source>%1 (%2 numbers)</source>
        <comment>2780</comment>
        <translation>%1 (%2 Zahlen)</translation>
    </message>
    <message>
        <extracomment>string 2800</extracomment>
        <source>Usage: lyrlog [OPTION]...
Logs the readings of a ZORVA meter on a serial port without a window, line for line as
LyrLogger's window logs them. Every option not given is taken from the settings file, which
lyrlog reads and never writes.</source>
        <comment>2800</comment>
        <translation>Aufruf: lyrlog [OPTION]...
Protokolliert die Messwerte eines ZORVA-Geräts an einem seriellen Port ohne Fenster, Zeile für
Zeile so, wie das Fenster von LyrLogger sie protokolliert. Jede nicht angegebene Option wird der
Einstellungsdatei entnommen, die lyrlog liest und nie schreibt.</translation>
    </message>
    <message>
        <extracomment>string 2801</extracomment>
        <source>While standard output is a terminal every saved reading is printed (number, time, value,
judgement); a summary follows at the end. SIGINT (Ctrl+C), SIGTERM and SIGHUP stop the run
as the window's Stop does: every reading so far is in the file, which is synced and closed.
A pulled cable does not end the run: lyrlog says so on standard error (unless --quiet),
waits for the port to return and goes on with the same meter, the count and the numbers
going on; a different meter on the port ends the run.

Exit status:
  0  the run ended: its count reached, or stopped by a signal; --search found a meter
  2  the command line is wrong
  3  the port cannot be opened
  4  the meter does not answer (--search: no meter found)
  5  the log file or Calc cannot be opened (--summary: the log cannot be read)
  6  a reading could not be saved
  7  a different meter came back on the port</source>
        <comment>2801</comment>
        <translation>Solange die Standardausgabe ein Terminal ist, wird jeder gespeicherte Messwert ausgegeben
(Nummer, Uhrzeit, Wert, Bewertung); am Ende folgt eine Zusammenfassung. SIGINT (Strg+C), SIGTERM
und SIGHUP beenden die Messung wie Stopp im Fenster: jeder Messwert bis dahin steht in der Datei,
die synchronisiert und geschlossen wird.
Ein gezogenes Kabel beendet die Messung nicht: lyrlog meldet es auf der Standardfehlerausgabe
(außer mit --quiet), wartet auf die Rückkehr des Ports und setzt die Messung mit demselben Gerät
fort, Anzahl und Nummern zählen weiter; ein anderes Gerät am Port beendet die Messung.

Rückgabewert:
  0  die Messung endete: Anzahl erreicht oder durch ein Signal beendet; --search fand ein Gerät
  2  die Befehlszeile ist falsch
  3  der Port kann nicht geöffnet werden
  4  das Gerät antwortet nicht (--search: kein Gerät gefunden)
  5  die Protokolldatei oder Calc kann nicht geöffnet werden (--summary: das Protokoll ist nicht lesbar)
  6  ein Messwert konnte nicht gespeichert werden
  7  ein anderes Gerät kam am Port zurück</translation>
    </message>
    <message>
        <extracomment>string 2802</extracomment>
        <source>the meter's port: a kernel name (ttyUSB0), a full path, or the name
of a virtual port of zorva-sim</source>
        <comment>2802</comment>
        <translation>der Port des Geräts: ein Kernelname (ttyUSB0), ein vollständiger Pfad
oder der Name eines virtuellen Ports von zorva-sim</translation>
    </message>
    <message>
        <extracomment>string 2803</extracomment>
        <source>9600, 19200, 38400 or 115200</source>
        <comment>2803</comment>
        <translation>9600, 19200, 38400 oder 115200</translation>
    </message>
    <message>
        <extracomment>string 2804</extracomment>
        <source>interval, trigger (the meter's external trigger) or monitor (shows the
readings, saves none)</source>
        <comment>2804</comment>
        <translation>interval, trigger (der externe Trigger des Geräts) oder monitor (zeigt
die Messwerte, speichert keine)</translation>
    </message>
    <message>
        <extracomment>string 2805</extracomment>
        <source>time between readings of an interval run, 0.0 to 3600.0 in tenths</source>
        <comment>2805</comment>
        <translation>Zeit zwischen den Messwerten einer Intervallmessung, 0.0 bis 3600.0 in
Zehnteln</translation>
    </message>
    <message>
        <extracomment>string 2806</extracomment>
        <source>readings of an interval run; 0 means until stopped</source>
        <comment>2806</comment>
        <translation>Messwerte einer Intervallmessung; 0 heißt bis zum Stopp</translation>
    </message>
    <message>
        <extracomment>string 2807</extracomment>
        <source>the text log, appended to (default: a new name made of the date and
time, in the log folder of the settings)</source>
        <comment>2807</comment>
        <translation>das Textprotokoll, an das angehängt wird (Vorgabe: ein neuer Name aus
Datum und Uhrzeit, im Protokollordner der Einstellungen)</translation>
    </message>
    <message>
        <extracomment>string 2808</extracomment>
        <source>rows into the running LibreOffice Calc instead of a text log</source>
        <comment>2808</comment>
        <translation>Zeilen in das laufende LibreOffice Calc statt in ein Textprotokoll</translation>
    </message>
    <message>
        <extracomment>string 2809</extracomment>
        <source>the columns of a line besides the value, comma separated, from
number, date, time, judge, temp; or none</source>
        <comment>2809</comment>
        <translation>die Spalten einer Zeile neben dem Messwert, durch Kommas getrennt, aus
number, date, time, judge, temp; oder none</translation>
    </message>
    <message>
        <extracomment>string 2810</extracomment>
        <source>comma, semicolon, tab or space</source>
        <comment>2810</comment>
        <translation>comma, semicolon, tab oder space</translation>
    </message>
    <message>
        <extracomment>string 2811</extracomment>
        <source>point or comma</source>
        <comment>2811</comment>
        <translation>point oder comma</translation>
    </message>
    <message>
        <extracomment>string 2812</extracomment>
        <source>csv, txt or dat (of the proposed file name)</source>
        <comment>2812</comment>
        <translation>csv, txt oder dat (des vorgeschlagenen Dateinamens)</translation>
    </message>
    <message>
        <extracomment>string 2813</extracomment>
        <source>the settings file (default: %1)</source>
        <comment>2813</comment>
        <translation>die Einstellungsdatei (Vorgabe: %1)</translation>
    </message>
    <message>
        <extracomment>string 2814</extracomment>
        <source>tries every port at every rate and prints the meters that answer</source>
        <comment>2814</comment>
        <translation>versucht jeden Port mit jeder Baudrate und zeigt die Geräte, die antworten</translation>
    </message>
    <message>
        <extracomment>string 2815</extracomment>
        <source>prints nothing but errors</source>
        <comment>2815</comment>
        <translation>gibt nur Fehler aus</translation>
    </message>
    <message>
        <extracomment>string 2816</extracomment>
        <source>writes the program's debug messages to standard error</source>
        <comment>2816</comment>
        <translation>schreibt die Debug-Meldungen des Programms auf die Standardfehlerausgabe</translation>
    </message>
    <message>
        <extracomment>string 2817</extracomment>
        <source>prints this help</source>
        <comment>2817</comment>
        <translation>zeigt diese Hilfe</translation>
    </message>
    <message>
        <extracomment>string 2900</extracomment>
        <source>"%1" is not a broker address. Write mqtt://host[:port] or mqtts://host[:port], without a user name or password in it.</source>
        <comment>2900</comment>
        <translation>„%1“ ist keine Broker-Adresse. Schreiben Sie mqtt://host[:port] oder mqtts://host[:port], ohne Benutzernamen oder Passwort darin.</translation>
    </message>
    <message>
        <extracomment>string 2901</extracomment>
        <source>The broker's host in %1 is not known (%2). Publishing tries again; the log goes on.</source>
        <comment>2901</comment>
        <translation>Der Host des Brokers in %1 ist unbekannt (%2). Die Veröffentlichung versucht es erneut; das Protokoll läuft weiter.</translation>
    </message>
    <message>
        <extracomment>string 2902</extracomment>
        <source>No broker answers at %1 (%2). Publishing tries again; the log goes on.</source>
        <comment>2902</comment>
        <translation>Unter %1 antwortet kein Broker (%2). Die Veröffentlichung versucht es erneut; das Protokoll läuft weiter.</translation>
    </message>
    <message>
        <extracomment>string 2903</extracomment>
        <source>The broker at %1 refused the login: wrong user name or password. Publishing tries again; the log goes on.</source>
        <comment>2903</comment>
        <translation>Der Broker unter %1 hat die Anmeldung abgelehnt: falscher Benutzername oder falsches Passwort. Die Veröffentlichung versucht es erneut; das Protokoll läuft weiter.</translation>
    </message>
    <message>
        <extracomment>string 2904</extracomment>
        <source>The broker at %1 refused the connection (%2). Publishing tries again; the log goes on.</source>
        <comment>2904</comment>
        <translation>Der Broker unter %1 hat die Verbindung abgelehnt (%2). Die Veröffentlichung versucht es erneut; das Protokoll läuft weiter.</translation>
    </message>
    <message>
        <extracomment>string 2905</extracomment>
        <source>The TLS connection to %1 failed (%2). Check the broker's address, its certificate and the CA file.</source>
        <comment>2905</comment>
        <translation>Die TLS-Verbindung zu %1 ist fehlgeschlagen (%2). Prüfen Sie die Adresse des Brokers, sein Zertifikat und die CA-Datei.</translation>
    </message>
    <message>
        <extracomment>string 2906</extracomment>
        <source>The TLS files (CA, certificate, key) cannot be used (%1). Publishing tries again; the log goes on.</source>
        <comment>2906</comment>
        <translation>Die TLS-Dateien (CA, Zertifikat, Schlüssel) sind nicht verwendbar (%1). Die Veröffentlichung versucht es erneut; das Protokoll läuft weiter.</translation>
    </message>
    <message>
        <extracomment>string 2907</extracomment>
        <source>The connection to the broker at %1 was lost (%2). Reconnecting; the readings wait in the outbox.</source>
        <comment>2907</comment>
        <translation>Die Verbindung zum Broker unter %1 ist verloren (%2). Es wird neu verbunden; die Messwerte warten im Postausgang.</translation>
    </message>
    <message>
        <extracomment>string 2908</extracomment>
        <source>Connected to the broker at %1.</source>
        <comment>2908</comment>
        <translation>Mit dem Broker unter %1 verbunden.</translation>
    </message>
    <message>
        <extracomment>string 2909</extracomment>
        <source>The password file %1 cannot be read: %2. Publishing is off; the log goes on.</source>
        <comment>2909</comment>
        <translation>Die Passwortdatei %1 kann nicht gelesen werden: %2. Die Veröffentlichung ist aus; das Protokoll läuft weiter.</translation>
    </message>
    <message>
        <extracomment>string 2910</extracomment>
        <source>The password file %1 can be read by others (permissions %2). Make it readable by you only (chmod 600). Publishing is off; the log goes on.</source>
        <comment>2910</comment>
        <translation>Die Passwortdatei %1 ist für andere lesbar (Rechte %2). Machen Sie sie nur für sich lesbar (chmod 600). Die Veröffentlichung ist aus; das Protokoll läuft weiter.</translation>
    </message>
    <message>
        <extracomment>string 2911</extracomment>
        <source>The password file %1 is not a regular file. Publishing is off; the log goes on.</source>
        <comment>2911</comment>
        <translation>Die Passwortdatei %1 ist keine reguläre Datei. Die Veröffentlichung ist aus; das Protokoll läuft weiter.</translation>
    </message>
    <message>
        <extracomment>string 2912</extracomment>
        <source>The outbox %1 cannot be opened: %2. Publishing is off; the log goes on.</source>
        <comment>2912</comment>
        <translation>Der Postausgang %1 kann nicht geöffnet werden: %2. Die Veröffentlichung ist aus; das Protokoll läuft weiter.</translation>
    </message>
    <message>
        <extracomment>string 2913</extracomment>
        <source>The outbox %1 is full (%2 MB). Publishing is paused: new readings are logged but not published until the broker has taken the waiting ones.</source>
        <comment>2913</comment>
        <translation>Der Postausgang %1 ist voll (%2 MB). Die Veröffentlichung pausiert: Neue Messwerte werden protokolliert, aber erst veröffentlicht, wenn der Broker die wartenden übernommen hat.</translation>
    </message>
    <message>
        <extracomment>string 2914</extracomment>
        <source>A reading could not be written to the outbox %1: %2. It is logged but not published.</source>
        <comment>2914</comment>
        <translation>Ein Messwert konnte nicht in den Postausgang %1 geschrieben werden: %2. Er ist protokolliert, aber nicht veröffentlicht.</translation>
    </message>
    <message>
        <extracomment>string 2915</extracomment>
        <source>Publishing resumed. %1 readings captured meanwhile were logged but not published.</source>
        <comment>2915</comment>
        <translation>Die Veröffentlichung läuft wieder. %1 Messwerte aus der Zwischenzeit wurden protokolliert, aber nicht veröffentlicht.</translation>
    </message>
    <message>
        <extracomment>string 2916</extracomment>
        <source>No folder for the outbox was found (no home folder). Set OutboxDir in the [PUBLISH] section of the settings. Publishing is off; the log goes on.</source>
        <comment>2916</comment>
        <translation>Für den Postausgang wurde kein Ordner gefunden (kein Benutzerordner). Setzen Sie OutboxDir im Abschnitt [PUBLISH] der Einstellungen. Die Veröffentlichung ist aus; das Protokoll läuft weiter.</translation>
    </message>
    <message>
        <extracomment>string 2917</extracomment>
        <source>no answer within %1 s</source>
        <comment>2917</comment>
        <translation>keine Antwort innerhalb von %1 s</translation>
    </message>
    <message>
        <extracomment>string 2918</extracomment>
        <source>Publishing...</source>
        <comment>2918</comment>
        <translation>Veröffentlichen...</translation>
    </message>
    <message>
        <extracomment>string 2919</extracomment>
        <source>Publishing</source>
        <comment>2919</comment>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <extracomment>string 2920</extracomment>
        <source>Publish every captured reading to the lab's broker</source>
        <comment>2920</comment>
        <translation>Jeden erfassten Messwert an den Broker des Labors senden</translation>
    </message>
    <message>
        <extracomment>string 2921</extracomment>
        <source>Broker:</source>
        <comment>2921</comment>
        <translation>Broker:</translation>
    </message>
    <message>
        <extracomment>string 2922</extracomment>
        <source>mqtt://host:1883 or mqtts://host:8883</source>
        <comment>2922</comment>
        <translation>mqtt://Host:1883 oder mqtts://Host:8883</translation>
    </message>
    <message>
        <extracomment>string 2923</extracomment>
        <source>Bench name:</source>
        <comment>2923</comment>
        <translation>Name des Messplatzes:</translation>
    </message>
    <message>
        <extracomment>string 2924</extracomment>
        <source>Topic prefix:</source>
        <comment>2924</comment>
        <translation>Topic-Präfix:</translation>
    </message>
    <message>
        <extracomment>string 2925</extracomment>
        <source>CA file (mqtts):</source>
        <comment>2925</comment>
        <translation>CA-Datei (mqtts):</translation>
    </message>
    <message>
        <extracomment>string 2926</extracomment>
        <source>Client certificate:</source>
        <comment>2926</comment>
        <translation>Client-Zertifikat:</translation>
    </message>
    <message>
        <extracomment>string 2927</extracomment>
        <source>Client key:</source>
        <comment>2927</comment>
        <translation>Client-Schlüssel:</translation>
    </message>
    <message>
        <extracomment>string 2928</extracomment>
        <source>User name:</source>
        <comment>2928</comment>
        <translation>Benutzername:</translation>
    </message>
    <message>
        <extracomment>string 2929</extracomment>
        <source>Password file:</source>
        <comment>2929</comment>
        <translation>Passwortdatei:</translation>
    </message>
    <message>
        <extracomment>string 2930</extracomment>
        <source>Outbox folder:</source>
        <comment>2930</comment>
        <translation>Ordner des Postausgangs:</translation>
    </message>
    <message>
        <extracomment>string 2931</extracomment>
        <source>Outbox size:</source>
        <comment>2931</comment>
        <translation>Größe des Postausgangs:</translation>
    </message>
    <message>
        <extracomment>string 2932</extracomment>
        <source> MB</source>
        <comment>2932</comment>
        <translation> MB</translation>
    </message>
    <message>
        <extracomment>string 2933</extracomment>
        <source>Browse...</source>
        <comment>2933</comment>
        <translation>Durchsuchen...</translation>
    </message>
    <message>
        <extracomment>string 2934</extracomment>
        <source>Test connection</source>
        <comment>2934</comment>
        <translation>Verbindung testen</translation>
    </message>
    <message>
        <extracomment>string 2935</extracomment>
        <source>Connecting to %1 ...</source>
        <comment>2935</comment>
        <translation>Verbindung zu %1 ...</translation>
    </message>
    <message>
        <extracomment>string 2936</extracomment>
        <source>Readings go to %1</source>
        <comment>2936</comment>
        <translation>Messwerte gehen an %1</translation>
    </message>
    <message>
        <extracomment>string 2937</extracomment>
        <source>A client certificate needs its key, and a key its certificate.</source>
        <comment>2937</comment>
        <translation>Ein Client-Zertifikat braucht seinen Schlüssel und ein Schlüssel sein Zertifikat.</translation>
    </message>
    <message>
        <extracomment>string 2938</extracomment>
        <source>default: %1</source>
        <comment>2938</comment>
        <translation>Vorgabe: %1</translation>
    </message>
    <message>
        <extracomment>string 2939</extracomment>
        <source>Broker: connected</source>
        <comment>2939</comment>
        <translation>Broker: verbunden</translation>
    </message>
    <message>
        <extracomment>string 2940</extracomment>
        <source>Broker: connected, %1 readings waiting</source>
        <comment>2940</comment>
        <translation>Broker: verbunden, %1 Messwerte warten</translation>
    </message>
    <message>
        <extracomment>string 2941</extracomment>
        <source>Broker: reconnecting, %1 readings waiting</source>
        <comment>2941</comment>
        <translation>Broker: Verbindung wird wiederhergestellt, %1 Messwerte warten</translation>
    </message>
    <message>
        <extracomment>string 2942</extracomment>
        <source>Broker: connecting</source>
        <comment>2942</comment>
        <translation>Broker: Verbindung wird aufgebaut</translation>
    </message>
    <message>
        <extracomment>string 2943</extracomment>
        <source>Broker: paused, the outbox is full</source>
        <comment>2943</comment>
        <translation>Broker: angehalten, der Postausgang ist voll</translation>
    </message>
    <message>
        <extracomment>string 2944</extracomment>
        <source>Broker: not publishing</source>
        <comment>2944</comment>
        <translation>Broker: keine Veröffentlichung</translation>
    </message>
    <message>
        <extracomment>string 2945</extracomment>
        <source>Connected: the broker at %1 accepts this bench.</source>
        <comment>2945</comment>
        <translation>Verbunden: Der Broker unter %1 nimmt diesen Messplatz an.</translation>
    </message>
    <message>
        <extracomment>string 2946</extracomment>
        <source>No broker at that address: %1 (%2).</source>
        <comment>2946</comment>
        <translation>Kein Broker unter dieser Adresse: %1 (%2).</translation>
    </message>
    <message>
        <extracomment>string 2947</extracomment>
        <source>Unknown host: %1 (%2).</source>
        <comment>2947</comment>
        <translation>Unbekannter Host: %1 (%2).</translation>
    </message>
    <message>
        <extracomment>string 2948</extracomment>
        <source>Refused: wrong user name or password.</source>
        <comment>2948</comment>
        <translation>Abgelehnt: falscher Benutzername oder falsches Passwort.</translation>
    </message>
    <message>
        <extracomment>string 2949</extracomment>
        <source>Refused: not authorised (%1).</source>
        <comment>2949</comment>
        <translation>Abgelehnt: nicht berechtigt (%1).</translation>
    </message>
    <message>
        <extracomment>string 2950</extracomment>
        <source>publishes every captured reading to the MQTT broker at URL
(mqtt://host[:port] or mqtts://host[:port]); the log goes on
whatever the broker does</source>
        <comment>2950</comment>
        <translation>veröffentlicht jede erfasste Messung beim MQTT-Broker unter URL
(mqtt://host[:port] oder mqtts://host[:port]); das Protokoll läuft weiter,
was der Broker auch tut</translation>
    </message>
    <message>
        <extracomment>string 2951</extracomment>
        <source>the bench's name in the topics (default: host and port name)</source>
        <comment>2951</comment>
        <translation>der Name des Messplatzes in den Topics (Vorgabe: Rechner- und Portname)</translation>
    </message>
    <message>
        <extracomment>string 2952</extracomment>
        <source>the topics' first level(s) (default: lyrlogger)</source>
        <comment>2952</comment>
        <translation>die erste(n) Ebene(n) der Topics (Vorgabe: lyrlogger)</translation>
    </message>
    <message>
        <extracomment>string 2953</extracomment>
        <source>mqtts: the certificate authority of the broker's certificate</source>
        <comment>2953</comment>
        <translation>mqtts: die Zertifizierungsstelle des Broker-Zertifikats</translation>
    </message>
    <message>
        <extracomment>string 2954</extracomment>
        <source>mqtts: the client's own certificate</source>
        <comment>2954</comment>
        <translation>mqtts: das eigene Zertifikat des Clients</translation>
    </message>
    <message>
        <extracomment>string 2955</extracomment>
        <source>mqtts: the key of the client's certificate</source>
        <comment>2955</comment>
        <translation>mqtts: der Schlüssel zum Zertifikat des Clients</translation>
    </message>
    <message>
        <extracomment>string 2956</extracomment>
        <source>the user name at the broker</source>
        <comment>2956</comment>
        <translation>der Benutzername beim Broker</translation>
    </message>
    <message>
        <extracomment>string 2957</extracomment>
        <source>the file whose first line is the password (mode 600)</source>
        <comment>2957</comment>
        <translation>die Datei, deren erste Zeile das Passwort ist (Modus 600)</translation>
    </message>
    <message>
        <extracomment>string 2958</extracomment>
        <source>the folder of the readings waiting for the broker
(default: ~/.local/state/LyrLogger/outbox)</source>
        <comment>2958</comment>
        <translation>der Ordner der Messungen, die auf den Broker warten
(Vorgabe: ~/.local/state/LyrLogger/outbox)</translation>
    </message>
    <message>
        <extracomment>string 2959</extracomment>
        <source>the outbox's limit in megabytes, 1 to 4096 (default: 256)</source>
        <comment>2959</comment>
        <translation>die Grenze des Postausgangs in Megabyte, 1 bis 4096 (Vorgabe: 256)</translation>
    </message>
    <message>
        <extracomment>string 2960</extracomment>
        <source>Published: %1
Waiting:   %2</source>
        <comment>2960</comment>
        <translation>Veröffentlicht: %1
Wartend:        %2</translation>
    </message>
    <message>
        <extracomment>string 2998</extracomment>
        <source>TLS: the connection failed (%1). Check the broker's certificate, the CA file and the host name.</source>
        <comment>2998</comment>
        <translation>TLS: Die Verbindung ist fehlgeschlagen (%1). Prüfen Sie das Zertifikat des Brokers, die CA-Datei und den Hostnamen.</translation>
    </message>
    <message>
        <extracomment>string 2999</extracomment>
        <source>TLS: the CA, certificate or key file cannot be used (%1).</source>
        <comment>2999</comment>
        <translation>TLS: Die CA-, Zertifikats- oder Schlüsseldatei ist nicht verwendbar (%1).</translation>
    </message>
    <message>
        <extracomment>string 3000</extracomment>
        <source>prints the figures of a saved log as at the end of a run and ends;
no meter is needed</source>
        <comment>3000</comment>
        <translation>gibt die Kennzahlen eines gespeicherten Protokolls wie am Ende einer
Messung aus und endet; kein Gerät nötig</translation>
    </message>
    <message>
        <extracomment>string 3001</extracomment>
        <source>a lower and an upper limit, either may be left out (1.2:5, 1.2:, :5);
the summary adds the count outside them, Cp and Cpk</source>
        <comment>3001</comment>
        <translation>eine untere und eine obere Grenze, eine darf fehlen (1.2:5, 1.2:, :5);
die Zusammenfassung ergänzt die Anzahl außerhalb, Cp und Cpk</translation>
    </message>
    <message>
        <extracomment>string 3002</extracomment>
        <source>Outside:  %1
Cp:       %2
Cpk:      %3</source>
        <comment>3002</comment>
        <translation>Außerhalb: %1
Cp:        %2
Cpk:       %3</translation>
    </message>
    <message>
        <extracomment>string 3003</extracomment>
        <source>The log cannot be read: %1</source>
        <comment>3003</comment>
        <translation>Das Protokoll kann nicht gelesen werden: %1</translation>
    </message>
    <message>
        <extracomment>string 3004</extracomment>
        <source>%1 is no log of LyrLogger or lyrlog: none of its first lines reads as a line of one.</source>
        <comment>3004</comment>
        <translation>%1 ist kein Protokoll von LyrLogger oder lyrlog: keine seiner ersten Zeilen lässt sich als Protokollzeile lesen.</translation>
    </message>
    <message>
        <extracomment>string 3005</extracomment>
        <source>%1 of the %2 lines could not be read and are not in the figures. The first:</source>
        <comment>3005</comment>
        <translation>%1 der %2 Zeilen konnten nicht gelesen werden und fehlen in den Kennzahlen. Die ersten:</translation>
    </message>
    <message>
        <extracomment>string 3006</extracomment>
        <source>line %1: %2</source>
        <comment>3006</comment>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <extracomment>string 3007</extracomment>
        <source>The lines can be read in more than one way. Read as: %1. Also possible: %2. Give --columns, --separator and --decimal to choose.</source>
        <comment>3007</comment>
        <translation>Die Zeilen lassen sich auf mehr als eine Weise lesen. Gelesen als: %1. Ebenfalls möglich: %2. Geben Sie --columns, --separator und --decimal an, um zu wählen.</translation>
    </message>
    <message>
        <extracomment>string 3009</extracomment>
        <source>there is no such file</source>
        <comment>3009</comment>
        <translation>es gibt keine solche Datei</translation>
    </message>
    <message>
        <extracomment>string 3050</extracomment>
        <source>Lower limit:</source>
        <comment>3050</comment>
        <translation>Untere Grenze:</translation>
    </message>
    <message>
        <extracomment>string 3051</extracomment>
        <source>Upper limit:</source>
        <comment>3051</comment>
        <translation>Obere Grenze:</translation>
    </message>
    <message>
        <extracomment>string 3052</extracomment>
        <source>Bins:</source>
        <comment>3052</comment>
        <translation>Klassen:</translation>
    </message>
    <message>
        <extracomment>string 3053</extracomment>
        <source>Auto</source>
        <comment>3053</comment>
        <translation>Auto</translation>
    </message>
    <message>
        <extracomment>string 3054</extracomment>
        <source>Outside limits:</source>
        <comment>3054</comment>
        <translation>Außerhalb der Grenzen:</translation>
    </message>
    <message>
        <extracomment>string 3055</extracomment>
        <source>Cp:</source>
        <comment>3055</comment>
        <translation>Cp:</translation>
    </message>
    <message>
        <extracomment>string 3056</extracomment>
        <source>Cpk:</source>
        <comment>3056</comment>
        <translation>Cpk:</translation>
    </message>
    <message>
        <extracomment>string 3057</extracomment>
        <source>"%1" is not a number. Enter the limit as a number, such as 1.5E-03, or leave it empty for none.</source>
        <comment>3057</comment>
        <translation>„%1“ ist keine Zahl. Geben Sie die Grenze als Zahl ein, etwa 1,5E-03, oder lassen Sie das Feld für keine Grenze leer.</translation>
    </message>
    <message>
        <extracomment>string 3058</extracomment>
        <source>The lower limit lies above the upper limit. Neither is used until the lower is at most the upper.</source>
        <comment>3058</comment>
        <translation>Die untere Grenze liegt über der oberen. Keine von beiden gilt, bis die untere höchstens so groß ist wie die obere.</translation>
    </message>
    <message>
        <extracomment>string 3059</extracomment>
        <source>about %1</source>
        <comment>3059</comment>
        <translation>etwa %1</translation>
    </message>
    <message>
        <extracomment>string 3060</extracomment>
        <source>Readings</source>
        <comment>3060</comment>
        <translation>Messwerte</translation>
    </message>
    <message>
        <extracomment>string 3061</extracomment>
        <source>Limits</source>
        <comment>3061</comment>
        <translation>Grenzen</translation>
    </message>
    <message>
        <extracomment>string 3062</extracomment>
        <source>Histogram</source>
        <comment>3062</comment>
        <translation>Histogramm</translation>
    </message>
    <message>
        <extracomment>string 3063</extracomment>
        <source>How many captured values fall in each bin, coloured by judgement; the limits are drawn as lines</source>
        <comment>3063</comment>
        <translation>Wie viele erfasste Werte in jede Klasse fallen, nach Bewertung gefärbt; die Grenzen als Linien</translation>
    </message>
    <message>
        <extracomment>string 3064</extracomment>
        <source>Captured values below this number count as outside; empty for no lower limit</source>
        <comment>3064</comment>
        <translation>Erfasste Werte unter dieser Zahl zählen als außerhalb; leer für keine untere Grenze</translation>
    </message>
    <message>
        <extracomment>string 3065</extracomment>
        <source>Captured values above this number count as outside; empty for no upper limit</source>
        <comment>3065</comment>
        <translation>Erfasste Werte über dieser Zahl zählen als außerhalb; leer für keine obere Grenze</translation>
    </message>
    <message>
        <extracomment>string 3066</extracomment>
        <source>The number of the histogram's bins; Auto chooses it from the values</source>
        <comment>3066</comment>
        <translation>Die Zahl der Klassen des Histogramms; Auto wählt sie aus den Werten</translation>
    </message>
    <message>
        <extracomment>string 3067</extracomment>
        <source>Save Report...</source>
        <comment>3067</comment>
        <translation>Bericht speichern...</translation>
    </message>
    <message>
        <extracomment>string 3068</extracomment>
        <source>PDF document (*.pdf)</source>
        <comment>3068</comment>
        <translation>PDF-Dokument (*.pdf)</translation>
    </message>
    <message>
        <extracomment>string 3069</extracomment>
        <source>The report could not be saved.</source>
        <comment>3069</comment>
        <translation>Der Bericht konnte nicht gespeichert werden.</translation>
    </message>
    <message>
        <extracomment>string 3070</extracomment>
        <source>Writes a PDF of the run: meter, times, statistics, trend, histogram, limits and capability</source>
        <comment>3070</comment>
        <translation>Schreibt ein PDF der Messung: Messgerät, Zeiten, Statistik, Verlauf, Histogramm, Grenzen und Prozessfähigkeit</translation>
    </message>
    <message>
        <extracomment>string 3071</extracomment>
        <source>Run report</source>
        <comment>3071</comment>
        <translation>Messbericht</translation>
    </message>
    <message>
        <extracomment>string 3072</extracomment>
        <source>Meter:</source>
        <comment>3072</comment>
        <translation>Messgerät:</translation>
    </message>
    <message>
        <extracomment>string 3073</extracomment>
        <source>Port:</source>
        <comment>3073</comment>
        <translation>Anschluss:</translation>
    </message>
    <message>
        <extracomment>string 3074</extracomment>
        <source>Start:</source>
        <comment>3074</comment>
        <translation>Beginn:</translation>
    </message>
    <message>
        <extracomment>string 3075</extracomment>
        <source>End:</source>
        <comment>3075</comment>
        <translation>Ende:</translation>
    </message>
    <message>
        <extracomment>string 3076</extracomment>
        <source>Capture mode:</source>
        <comment>3076</comment>
        <translation>Erfassungsart:</translation>
    </message>
    <message>
        <extracomment>string 3077</extracomment>
        <source>Interval:</source>
        <comment>3077</comment>
        <translation>Intervall:</translation>
    </message>
    <message>
        <extracomment>string 3078</extracomment>
        <source>Count:</source>
        <comment>3078</comment>
        <translation>Anzahl:</translation>
    </message>
    <message>
        <extracomment>string 3079</extracomment>
        <source>Log file:</source>
        <comment>3079</comment>
        <translation>Protokolldatei:</translation>
    </message>
    <message>
        <extracomment>string 3080</extracomment>
        <source>Limits:</source>
        <comment>3080</comment>
        <translation>Grenzen:</translation>
    </message>
    <message>
        <extracomment>string 3081</extracomment>
        <source>%1 s</source>
        <comment>3081</comment>
        <translation>%1 s</translation>
    </message>
    <message>
        <extracomment>string 3082</extracomment>
        <source>none</source>
        <comment>3082</comment>
        <translation>keine</translation>
    </message>
    <message>
        <extracomment>string 3083</extracomment>
        <source>lower %1, upper %2</source>
        <comment>3083</comment>
        <translation>unten %1, oben %2</translation>
    </message>
    <message>
        <extracomment>string 3084</extracomment>
        <source>Limits and capability</source>
        <comment>3084</comment>
        <translation>Grenzen und Prozessfähigkeit</translation>
    </message>
    <message>
        <extracomment>string 3085</extracomment>
        <source>Made by LyrLogger %1 on %2</source>
        <comment>3085</comment>
        <translation>Erstellt mit LyrLogger %1 am %2</translation>
    </message>
    <message>
        <extracomment>string 3090</extracomment>
        <source>Reviewed from a saved log</source>
        <comment>3090</comment>
        <translation>Aus einem gespeicherten Protokoll</translation>
    </message>
    <message>
        <extracomment>string 3091</extracomment>
        <source>Open Log...</source>
        <comment>3091</comment>
        <translation>Protokoll öffnen...</translation>
    </message>
    <message>
        <extracomment>string 3092</extracomment>
        <source>Opens a saved log to review its readings; a file dropped on the window does the same</source>
        <comment>3092</comment>
        <translation>Öffnet ein gespeichertes Protokoll, um seine Messwerte anzusehen; eine auf das Fenster gezogene Datei ebenso</translation>
    </message>
    <message>
        <extracomment>string 3093</extracomment>
        <source>Logs (*.csv *.txt *.dat);;All files (*)</source>
        <comment>3093</comment>
        <translation>Protokolle (*.csv *.txt *.dat);;Alle Dateien (*)</translation>
    </message>
    <message>
        <extracomment>string 3094</extracomment>
        <source>Reading %1...</source>
        <comment>3094</comment>
        <translation>%1 wird gelesen...</translation>
    </message>
    <message>
        <extracomment>string 3095</extracomment>
        <source>Readings - %1 (reviewed)</source>
        <comment>3095</comment>
        <translation>Messwerte - %1 (gespeichert)</translation>
    </message>
    <message>
        <extracomment>string 3096</extracomment>
        <source>Reviewing the saved log %1. Start a run to see live readings again.</source>
        <comment>3096</comment>
        <translation>Das gespeicherte Protokoll %1 wird angezeigt. Starten Sie eine Messung, um wieder laufende Messwerte zu sehen.</translation>
    </message>
    <message>
        <extracomment>string 3097</extracomment>
        <source>%1 lines of %2 could not be read and are left out:</source>
        <comment>3097</comment>
        <translation>%1 von %2 Zeilen konnten nicht gelesen werden und fehlen:</translation>
    </message>
    <message>
        <extracomment>string 3098</extracomment>
        <source>line %1: %2</source>
        <comment>3098</comment>
        <translation>Zeile %1: %2</translation>
    </message>
    <message>
        <extracomment>string 3099</extracomment>
        <source>%1 is not a log of LyrLogger or lyrlog: none of its first lines reads as one.</source>
        <comment>3099</comment>
        <translation>%1 ist kein Protokoll von LyrLogger oder lyrlog: keine seiner ersten Zeilen lässt sich als solches lesen.</translation>
    </message>
    <message>
        <extracomment>string 3100</extracomment>
        <source>%1 cannot be opened.</source>
        <comment>3100</comment>
        <translation>%1 kann nicht geöffnet werden.</translation>
    </message>
    <message>
        <extracomment>string 3101</extracomment>
        <source>Opening the log was cancelled.</source>
        <comment>3101</comment>
        <translation>Das Öffnen des Protokolls wurde abgebrochen.</translation>
    </message>
    <message>
        <extracomment>string 3102</extracomment>
        <source>Columns of the log</source>
        <comment>3102</comment>
        <translation>Spalten des Protokolls</translation>
    </message>
    <message>
        <extracomment>string 3103</extracomment>
        <source>The columns of this log can be read in more than one way. Choose how its lines are laid out:</source>
        <comment>3103</comment>
        <translation>Die Spalten dieses Protokolls lassen sich auf mehr als eine Weise lesen. Wählen Sie, wie seine Zeilen aufgebaut sind:</translation>
    </message>
    <message>
        <extracomment>string 3104</extracomment>
        <source>Columns:</source>
        <comment>3104</comment>
        <translation>Spalten:</translation>
    </message>
    <message>
        <extracomment>string 3107</extracomment>
        <source>Date</source>
        <comment>3107</comment>
        <translation>Datum</translation>
    </message>
    <message>
        <extracomment>string 3108</extracomment>
        <source>Time of day</source>
        <comment>3108</comment>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <extracomment>string 3109</extracomment>
        <source>comma</source>
        <comment>3109</comment>
        <translation>Komma</translation>
    </message>
    <message>
        <extracomment>string 3110</extracomment>
        <source>semicolon</source>
        <comment>3110</comment>
        <translation>Semikolon</translation>
    </message>
    <message>
        <extracomment>string 3111</extracomment>
        <source>tab</source>
        <comment>3111</comment>
        <translation>Tabulator</translation>
    </message>
    <message>
        <extracomment>string 3112</extracomment>
        <source>space</source>
        <comment>3112</comment>
        <translation>Leerzeichen</translation>
    </message>
    <message>
        <extracomment>string 3113</extracomment>
        <source>point</source>
        <comment>3113</comment>
        <translation>Punkt</translation>
    </message>
    <message>
        <extracomment>string 3114</extracomment>
        <source>%1; separator: %2; decimal mark: %3</source>
        <comment>3114</comment>
        <translation>%1; Trennzeichen: %2; Dezimalzeichen: %3</translation>
    </message>
    <message>
        <extracomment>string 3115</extracomment>
        <source>A log is being opened. Cancel it first, or wait until it is read.</source>
        <comment>3115</comment>
        <translation>Ein Protokoll wird gerade geöffnet. Brechen Sie das ab oder warten Sie, bis es gelesen ist.</translation>
    </message>
    <message>
        <extracomment>string 3150</extracomment>
        <source>Lab</source>
        <comment>3150</comment>
        <translation>Labor</translation>
    </message>
    <message>
        <extracomment>string 3151</extracomment>
        <source>Lab</source>
        <comment>3151</comment>
        <translation>Labor</translation>
    </message>
    <message>
        <extracomment>string 3152</extracomment>
        <source>Bench</source>
        <comment>3152</comment>
        <translation>Messplatz</translation>
    </message>
    <message>
        <extracomment>string 3153</extracomment>
        <source>Model</source>
        <comment>3153</comment>
        <translation>Modell</translation>
    </message>
    <message>
        <extracomment>string 3154</extracomment>
        <source>Serial</source>
        <comment>3154</comment>
        <translation>Seriennr.</translation>
    </message>
    <message>
        <extracomment>string 3155</extracomment>
        <source>State</source>
        <comment>3155</comment>
        <translation>Zustand</translation>
    </message>
    <message>
        <extracomment>string 3156</extracomment>
        <source>Reading</source>
        <comment>3156</comment>
        <translation>Messwert</translation>
    </message>
    <message>
        <extracomment>string 3157</extracomment>
        <source>Judgement</source>
        <comment>3157</comment>
        <translation>Bewertung</translation>
    </message>
    <message>
        <extracomment>string 3158</extracomment>
        <source>Readings</source>
        <comment>3158</comment>
        <translation>Anzahl</translation>
    </message>
    <message>
        <extracomment>string 3159</extracomment>
        <source>Yield</source>
        <comment>3159</comment>
        <translation>Ausbeute</translation>
    </message>
    <message>
        <extracomment>string 3160</extracomment>
        <source>Readings/s</source>
        <comment>3160</comment>
        <translation>Werte/s</translation>
    </message>
    <message>
        <extracomment>string 3161</extracomment>
        <source>Last heard</source>
        <comment>3161</comment>
        <translation>Zuletzt</translation>
    </message>
    <message>
        <extracomment>string 3162</extracomment>
        <source>Run error</source>
        <comment>3162</comment>
        <translation>Fehler</translation>
    </message>
    <message>
        <extracomment>string 3163</extracomment>
        <source>Running</source>
        <comment>3163</comment>
        <translation>Läuft</translation>
    </message>
    <message>
        <extracomment>string 3164</extracomment>
        <source>Waiting for the meter</source>
        <comment>3164</comment>
        <translation>Wartet auf Gerät</translation>
    </message>
    <message>
        <extracomment>string 3165</extracomment>
        <source>Idle</source>
        <comment>3165</comment>
        <translation>Bereit</translation>
    </message>
    <message>
        <extracomment>string 3166</extracomment>
        <source>Offline</source>
        <comment>3166</comment>
        <translation>Offline</translation>
    </message>
    <message>
        <extracomment>string 3167</extracomment>
        <source>Offline for %1</source>
        <comment>3167</comment>
        <translation>Offline seit %1</translation>
    </message>
    <message>
        <extracomment>string 3168</extracomment>
        <source>Another meter</source>
        <comment>3168</comment>
        <translation>Anderes Gerät</translation>
    </message>
    <message>
        <extracomment>string 3169</extracomment>
        <source>Save failed</source>
        <comment>3169</comment>
        <translation>Speicherfehler</translation>
    </message>
    <message>
        <extracomment>string 3170</extracomment>
        <source>Start failed</source>
        <comment>3170</comment>
        <translation>Startfehler</translation>
    </message>
    <message>
        <extracomment>string 3171</extracomment>
        <source>%1 s</source>
        <comment>3171</comment>
        <translation>%1 s</translation>
    </message>
    <message>
        <extracomment>string 3172</extracomment>
        <source>%1 min %2 s</source>
        <comment>3172</comment>
        <translation>%1 min %2 s</translation>
    </message>
    <message>
        <extracomment>string 3173</extracomment>
        <source>%1 h %2 min</source>
        <comment>3173</comment>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <extracomment>string 3174</extracomment>
        <source>%1 d %2 h</source>
        <comment>3174</comment>
        <translation>%1 d %2 h</translation>
    </message>
    <message>
        <extracomment>string 3175</extracomment>
        <source>Broker %1: connecting</source>
        <comment>3175</comment>
        <translation>Broker %1: Verbindung wird aufgebaut</translation>
    </message>
    <message>
        <extracomment>string 3176</extracomment>
        <source>Broker %1: connected</source>
        <comment>3176</comment>
        <translation>Broker %1: verbunden</translation>
    </message>
    <message>
        <extracomment>string 3177</extracomment>
        <source>Broker %1: away (%2); trying again</source>
        <comment>3177</comment>
        <translation>Broker %1: nicht erreichbar (%2); neuer Versuch folgt</translation>
    </message>
    <message>
        <extracomment>string 3178</extracomment>
        <source>Benches: %1 | Messages ignored: %2</source>
        <comment>3178</comment>
        <translation>Messplätze: %1 | Ignorierte Nachrichten: %2</translation>
    </message>
    <message>
        <extracomment>string 3179</extracomment>
        <source>%1 is not a broker address (mqtt://host[:port] or mqtts://host[:port]).</source>
        <comment>3179</comment>
        <translation>%1 ist keine Broker-Adresse (mqtt://host[:port] oder mqtts://host[:port]).</translation>
    </message>
    <message>
        <extracomment>string 3180</extracomment>
        <source>The password file %1 cannot be used: %2</source>
        <comment>3180</comment>
        <translation>Die Passwortdatei %1 kann nicht verwendet werden: %2</translation>
    </message>
    <message>
        <extracomment>string 3181</extracomment>
        <source>others may read it (mode %1; chmod 600)</source>
        <comment>3181</comment>
        <translation>andere dürfen sie lesen (Modus %1; chmod 600)</translation>
    </message>
    <message>
        <extracomment>string 3182</extracomment>
        <source>it is not a regular file</source>
        <comment>3182</comment>
        <translation>sie ist keine reguläre Datei</translation>
    </message>
    <message>
        <extracomment>string 3183</extracomment>
        <source>Readings of %1</source>
        <comment>3183</comment>
        <translation>Messwerte von %1</translation>
    </message>
    <message>
        <extracomment>string 3184</extracomment>
        <source>Benches of the lab</source>
        <comment>3184</comment>
        <translation>Messplätze des Labors</translation>
    </message>
    <message>
        <extracomment>string 3185</extracomment>
        <source>Every bench that publishes to the broker; Enter or a double-click opens its readings</source>
        <comment>3185</comment>
        <translation>Jeder Messplatz, der an den Broker sendet; Eingabetaste oder Doppelklick öffnet seine Messwerte</translation>
    </message>
    <message>
        <extracomment>string 3186</extracomment>
        <source>shows every bench that publishes to the MQTT broker at URL as a
table, refreshed in place on a terminal; needs no meter</source>
        <comment>3186</comment>
        <translation>zeigt jeden Messplatz, der an den MQTT-Broker unter URL sendet, als
Tabelle, auf einem Terminal an Ort und Stelle erneuert; braucht kein Messgerät</translation>
    </message>
    <message>
        <extracomment>string 3187</extracomment>
        <source>Broker %1 cannot be reached: %2</source>
        <comment>3187</comment>
        <translation>Broker %1 ist nicht erreichbar: %2</translation>
    </message>
    <message>
        <extracomment>string 3188</extracomment>
        <source>Lab Window</source>
        <comment>3188</comment>
        <translation>Laborübersicht</translation>
    </message>
    <message>
        <extracomment>string 3220</extracomment>
        <source>it is a symbolic link, which the outbox never follows</source>
        <comment>3220</comment>
        <translation>es ist ein symbolischer Link, dem der Postausgang nie folgt</translation>
    </message>
    <message>
        <extracomment>string 3221</extracomment>
        <source>it belongs to another user</source>
        <comment>3221</comment>
        <translation>es gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <extracomment>string 3222</extracomment>
        <source>others may write to it (permissions %1); make it yours alone (chmod go-w)</source>
        <comment>3222</comment>
        <translation>andere dürfen hineinschreiben (Rechte %1); machen Sie es nur für sich beschreibbar (chmod go-w)</translation>
    </message>
    <message>
        <extracomment>string 3223</extracomment>
        <source>it is not a folder</source>
        <comment>3223</comment>
        <translation>es ist kein Ordner</translation>
    </message>
    <message>
        <extracomment>string 3224</extracomment>
        <source>The outbox %1 is full: the system allows its files no more than %2 bytes. Publishing is paused: new readings are logged but not published until the broker has taken the waiting ones.</source>
        <comment>3224</comment>
        <translation>Der Postausgang %1 ist voll: Das System erlaubt seinen Dateien höchstens %2 Byte. Die Veröffentlichung pausiert: Neue Messwerte werden protokolliert, aber erst veröffentlicht, wenn der Broker die wartenden übernommen hat.</translation>
    </message>
    <message>
        <extracomment>string 3225</extracomment>
        <source>The cursor of the outbox %1 named a reading beyond every one it holds: its %2 readings are published again (consumers keep the first copy of each).</source>
        <comment>3225</comment>
        <translation>Der Zeiger des Postausgangs %1 nannte einen Messwert hinter allen, die er enthält: Seine %2 Messwerte werden erneut veröffentlicht (Empfänger behalten von jedem die erste Kopie).</translation>
    </message>
    <message>
        <extracomment>string 3226</extracomment>
        <source>%1 readings captured by an earlier run on this bench were logged but never published (its outbox was full or could not be written).</source>
        <comment>3226</comment>
        <translation>%1 Messwerte einer früheren Messung an diesem Messplatz wurden protokolliert, aber nie veröffentlicht (ihr Postausgang war voll oder konnte nicht beschrieben werden).</translation>
    </message>
    <message>
        <extracomment>string 3227</extracomment>
        <source>%1 readings of the meter %2 waited in the outbox %3, which no logger uses: they are published with this run's.</source>
        <comment>3227</comment>
        <translation>%1 Messwerte des Messgeräts %2 warteten im Postausgang %3, den kein Logger nutzt: Sie werden mit denen dieser Messung veröffentlicht.</translation>
    </message>
    <message>
        <extracomment>string 3228</extracomment>
        <source>%1 readings of the meter %2 still wait in the outbox %3, which no logger uses: this bench's outbox could not take them.</source>
        <comment>3228</comment>
        <translation>%1 Messwerte des Messgeräts %2 warten noch im Postausgang %3, den kein Logger nutzt: Der Postausgang dieses Messplatzes konnte sie nicht aufnehmen.</translation>
    </message>
    <message>
        <extracomment>string 3229</extracomment>
        <source>Not published: %1</source>
        <comment>3229</comment>
        <translation>Nicht veröffentlicht: %1</translation>
    </message>
    <message>
        <extracomment>string 3230</extracomment>
        <source>Not published: %1 (and %2 of an earlier run)</source>
        <comment>3230</comment>
        <translation>Nicht veröffentlicht: %1 (und %2 einer früheren Messung)</translation>
    </message>
    <message>
        <extracomment>string 3231</extracomment>
        <source>unknown (the outbox is not open)</source>
        <comment>3231</comment>
        <translation>unbekannt (der Postausgang ist nicht geöffnet)</translation>
    </message>
    <message>
        <extracomment>string 3240</extracomment>
        <source>Received</source>
        <comment>3240</comment>
        <translation>Empfangen</translation>
    </message>
    <message>
        <extracomment>string 3241</extracomment>
        <source>Run end</source>
        <comment>3241</comment>
        <translation>Ende des Laufs</translation>
    </message>
    <message>
        <extracomment>string 3242</extracomment>
        <source>%1 (%2 missed)</source>
        <comment>3242</comment>
        <translation>%1 (%2 verpasst)</translation>
    </message>
    <message>
        <extracomment>string 3243</extracomment>
        <source>Idle for %1</source>
        <comment>3243</comment>
        <translation>Bereit seit %1</translation>
    </message>
    <message>
        <extracomment>string 3244</extracomment>
        <source>Completed</source>
        <comment>3244</comment>
        <translation>Vollständig</translation>
    </message>
    <message>
        <extracomment>string 3245</extracomment>
        <source>Stopped</source>
        <comment>3245</comment>
        <translation>Gestoppt</translation>
    </message>
    <message>
        <extracomment>string 3246</extracomment>
        <source>Ended with an error</source>
        <comment>3246</comment>
        <translation>Mit Fehler beendet</translation>
    </message>
    <message>
        <extracomment>string 3247</extracomment>
        <source>Broken off</source>
        <comment>3247</comment>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <extracomment>string 3248</extracomment>
        <source>%1, %2 ago</source>
        <comment>3248</comment>
        <translation>%1, vor %2</translation>
    </message>
    <message>
        <extracomment>string 3249</extracomment>
        <source>Two sources</source>
        <comment>3249</comment>
        <translation>Zwei Quellen</translation>
    </message>
    <message>
        <extracomment>string 3250</extracomment>
        <source> | Benches over the limit of %1 ignored: %2</source>
        <comment>3250</comment>
        <translation> | Ignorierte Messplätze über der Grenze von %1: %2</translation>
    </message>
    <message>
        <extracomment>string 3251</extracomment>
        <source>Host: %1</source>
        <comment>3251</comment>
        <translation>Rechner: %1</translation>
    </message>
    <message>
        <extracomment>string 3252</extracomment>
        <source>Port: %1</source>
        <comment>3252</comment>
        <translation>Anschluss: %1</translation>
    </message>
    <message>
        <extracomment>string 3253</extracomment>
        <source>Log: %1</source>
        <comment>3253</comment>
        <translation>Protokoll: %1</translation>
    </message>
    <message>
        <extracomment>string 3254</extracomment>
        <source>Run: %1</source>
        <comment>3254</comment>
        <translation>Lauf: %1</translation>
    </message>
    <message>
        <extracomment>string 3255</extracomment>
        <source>Messages of a second source (another run or meter) came on this bench's topics, the last %1 ago: another logger with the same bench name, or forged messages. The Lab shows the bench's own.</source>
        <comment>3255</comment>
        <translation>Auf den Topics dieses Messplatzes kamen Nachrichten einer zweiten Quelle (ein anderer Lauf oder ein anderes Messgerät), die letzte vor %1: ein zweiter Logger mit demselben Messplatznamen oder gefälschte Nachrichten. Die Übersicht zeigt die des Messplatzes selbst.</translation>
    </message>
    <message>
        <extracomment>string 3256</extracomment>
        <source>Received by the Lab: %1 readings of this run, %2 missed between them, of %3 captured. The yield is that of the readings received.</source>
        <comment>3256</comment>
        <translation>Von der Übersicht empfangen: %1 Messwerte dieses Laufs, %2 dazwischen verpasst, von %3 erfassten. Die Ausbeute ist die der empfangenen Messwerte.</translation>
    </message>
    <message>
        <extracomment>string 3257</extracomment>
        <source>Remove Bench</source>
        <comment>3257</comment>
        <translation>Messplatz entfernen</translation>
    </message>
    <message>
        <extracomment>string 3258</extracomment>
        <source>Removes the selected bench from the table (Delete); it comes back with its next message.</source>
        <comment>3258</comment>
        <translation>Entfernt den gewählten Messplatz aus der Tabelle (Entf); mit seiner nächsten Nachricht kommt er wieder.</translation>
    </message>
    <message>
        <extracomment>string 3280</extracomment>
        <source>Broker: connected, 1 reading waiting</source>
        <comment>3280</comment>
        <translation>Broker: verbunden, 1 Messwert wartet</translation>
    </message>
    <message>
        <extracomment>string 3281</extracomment>
        <source>Broker: reconnecting, 1 reading waiting</source>
        <comment>3281</comment>
        <translation>Broker: Verbindung wird wiederhergestellt, 1 Messwert wartet</translation>
    </message>
    <message>
        <extracomment>string 3282</extracomment>
        <source>Broker: unknown host</source>
        <comment>3282</comment>
        <translation>Broker: Host unbekannt</translation>
    </message>
    <message>
        <extracomment>string 3283</extracomment>
        <source>Broker: no answer</source>
        <comment>3283</comment>
        <translation>Broker: keine Antwort</translation>
    </message>
    <message>
        <extracomment>string 3284</extracomment>
        <source>Broker: login refused</source>
        <comment>3284</comment>
        <translation>Broker: Anmeldung abgelehnt</translation>
    </message>
    <message>
        <extracomment>string 3285</extracomment>
        <source>Broker: connection refused</source>
        <comment>3285</comment>
        <translation>Broker: Verbindung abgelehnt</translation>
    </message>
    <message>
        <extracomment>string 3286</extracomment>
        <source>Broker: TLS failed</source>
        <comment>3286</comment>
        <translation>Broker: TLS fehlgeschlagen</translation>
    </message>
    <message>
        <extracomment>string 3287</extracomment>
        <source>Broker: TLS files unusable</source>
        <comment>3287</comment>
        <translation>Broker: TLS-Dateien unbrauchbar</translation>
    </message>
    <message>
        <extracomment>string 3288</extracomment>
        <source>%2, %1 readings waiting</source>
        <comment>3288</comment>
        <translation>%2, %1 Messwerte warten</translation>
    </message>
    <message>
        <extracomment>string 3289</extracomment>
        <source>%1, 1 reading waiting</source>
        <comment>3289</comment>
        <translation>%1, 1 Messwert wartet</translation>
    </message>
    <message>
        <extracomment>string 3290</extracomment>
        <source>The outbox folder %1 cannot be used: %2.</source>
        <comment>3290</comment>
        <translation>Der Ordner des Postausgangs %1 kann nicht verwendet werden: %2.</translation>
    </message>
    <message>
        <extracomment>string 3291</extracomment>
        <source>A password file needs a user name: without one the broker is asked without a login and the file is not read.</source>
        <comment>3291</comment>
        <translation>Eine Passwortdatei braucht einen Benutzernamen: ohne ihn wird der Broker ohne Anmeldung gefragt und die Datei nicht gelesen.</translation>
    </message>
    <message>
        <extracomment>string 3292</extracomment>
        <source>invalid value '%2' for %1: the lower limit must not be above the upper limit</source>
        <comment>3292</comment>
        <translation>ungültiger Wert '%2' für %1: die untere Grenze darf nicht über der oberen liegen</translation>
    </message>
    <message>
        <extracomment>string 3320</extracomment>
        <source>the broker's certificate "%1" expired on %2</source>
        <comment>3320</comment>
        <translation>das Zertifikat des Brokers „%1“ ist am %2 abgelaufen</translation>
    </message>
    <message>
        <extracomment>string 3321</extracomment>
        <source>the broker's certificate "%1" is valid only from %2 on; check this computer's clock</source>
        <comment>3321</comment>
        <translation>das Zertifikat des Brokers „%1“ gilt erst ab %2; prüfen Sie die Uhr dieses Computers</translation>
    </message>
    <message>
        <extracomment>string 3322</extracomment>
        <source>the broker's certificate is made out for %1, not for %2</source>
        <comment>3322</comment>
        <translation>das Zertifikat des Brokers ist auf %1 ausgestellt, nicht auf %2</translation>
    </message>
    <message>
        <extracomment>string 3323</extracomment>
        <source>the broker's certificate was issued by "%1", an authority not trusted here (not the CA file's)</source>
        <comment>3323</comment>
        <translation>das Zertifikat des Brokers wurde von „%1“ ausgestellt, einer Zertifizierungsstelle, der hier nicht vertraut wird (nicht der aus der CA-Datei)</translation>
    </message>
    <message>
        <extracomment>string 3324</extracomment>
        <source>the broker's certificate "%1" is self-signed: no trusted authority vouches for it</source>
        <comment>3324</comment>
        <translation>das Zertifikat des Brokers „%1“ ist selbst signiert: keine vertrauenswürdige Zertifizierungsstelle bürgt dafür</translation>
    </message>
    <message>
        <extracomment>string 3325</extracomment>
        <source>the broker's certificate "%1" was refused: %2</source>
        <comment>3325</comment>
        <translation>das Zertifikat des Brokers „%1“ wurde abgelehnt: %2</translation>
    </message>
    <message>
        <extracomment>string 3326</extracomment>
        <source>%1 connects without TLS, yet a CA, certificate or key file is set. Write mqtts:// to use them, or clear them. Publishing is off; the log goes on.</source>
        <comment>3326</comment>
        <translation>%1 verbindet ohne TLS, aber eine CA-, Zertifikats- oder Schlüsseldatei ist angegeben. Schreiben Sie mqtts://, um sie zu verwenden, oder leeren Sie die Felder. Die Veröffentlichung ist aus; die Aufzeichnung läuft weiter.</translation>
    </message>
    <message>
        <extracomment>string 3327</extracomment>
        <source>mqtt:// connects without TLS; the CA, certificate and key files need mqtts://</source>
        <comment>3327</comment>
        <translation>mqtt:// verbindet ohne TLS; CA-, Zertifikats- und Schlüsseldatei brauchen mqtts://</translation>
    </message>
    <message>
        <extracomment>string 3328</extracomment>
        <source>the broker stopped answering: no reply to the keep-alive within %1 s</source>
        <comment>3328</comment>
        <translation>der Broker antwortet nicht mehr: keine Antwort auf das Keep-Alive binnen %1 s</translation>
    </message>
    <message>
        <extracomment>string 3340</extracomment>
        <source>The lower limit lies above the upper limit: this pair is refused.</source>
        <comment>3340</comment>
        <translation>Die untere Grenze liegt über der oberen: Diese beiden Werte werden nicht übernommen.</translation>
    </message>
    <message>
        <extracomment>string 3341</extracomment>
        <source>Limits in use: lower %1, upper %2.</source>
        <comment>3341</comment>
        <translation>Es gelten die Grenzen unten %1, oben %2.</translation>
    </message>
    <message>
        <extracomment>string 3342</extracomment>
        <source>Limits: from the settings, for live runs</source>
        <comment>3342</comment>
        <translation>Grenzen: aus den Einstellungen, für laufende Messungen</translation>
    </message>
    <message>
        <extracomment>string 3343</extracomment>
        <source>Limits: this review only (live runs keep lower %1, upper %2)</source>
        <comment>3343</comment>
        <translation>Grenzen: nur für dieses gespeicherte Protokoll (laufende Messungen behalten unten %1, oben %2)</translation>
    </message>
    <message>
        <extracomment>string 3360</extracomment>
        <source>There is no display for the window: neither DISPLAY nor WAYLAND_DISPLAY is set. Start LyrLogger on the desktop or over "ssh -X", or log the meter without a window with lyrlog (lyrlog --help).</source>
        <comment>3360</comment>
        <translation>Kein Display für das Fenster: Weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt. Starten Sie LyrLogger auf dem Desktop oder über „ssh -X“, oder protokollieren Sie das Messgerät ohne Fenster mit lyrlog (lyrlog --help).</translation>
    </message>
    <message>
        <extracomment>string 3380</extracomment>
        <source>%2, %1 readings not published</source>
        <comment>3380</comment>
        <translation>%2, %1 Messwerte nicht veröffentlicht</translation>
    </message>
    <message>
        <extracomment>string 3381</extracomment>
        <source>%1, 1 reading not published</source>
        <comment>3381</comment>
        <translation>%1, 1 Messwert nicht veröffentlicht</translation>
    </message>
    <message>
        <extracomment>string 3382</extracomment>
        <source>--passwd-file needs a user name: give --user NAME as well, or User in [PUBLISH] of the settings file</source>
        <comment>3382</comment>
        <translation>--passwd-file braucht einen Benutzernamen: Geben Sie auch --user NAME an oder User in [PUBLISH] der Einstellungsdatei</translation>
    </message>
    <message>
        <extracomment>string 3430</extracomment>
        <source>prints the program's version</source>
        <comment>3430</comment>
        <translation>zeigt die Version des Programms</translation>
    </message>
    <message>
        <extracomment>string 3431</extracomment>
        <source>option '%1' may be given only once</source>
        <comment>3431</comment>
        <translation>Option '%1' darf nur einmal angegeben werden</translation>
    </message>
    <message>
        <extracomment>string 3520</extracomment>
        <source>The outbox %1 is full while it waits for the store: the %2 oldest readings the broker has taken but no store has confirmed yet were dropped from it (the broker keeps them for the store).</source>
        <comment>3520</comment>
        <translation>Der Postausgang %1 ist voll, während er auf den Speicher wartet: Die %2 ältesten Messwerte, die der Broker übernommen, aber noch kein Speicher bestätigt hat, wurden aus ihm entfernt (der Broker hält sie für den Speicher bereit).</translation>
    </message>
    <message>
        <extracomment>string 3521</extracomment>
        <source>A store of the lab started anew: the %1 readings it had not confirmed are published again.</source>
        <comment>3521</comment>
        <translation>Ein Speicher des Labors wurde neu gestartet: Die %1 Messwerte, die er nicht bestätigt hatte, werden erneut veröffentlicht.</translation>
    </message>
    <message>
        <extracomment>string 61712</extracomment>
        <source>Please enter an integer.</source>
        <comment>61712</comment>
        <translation>Bitte eine ganze Zahl eingeben.</translation>
    </message>
    <message>
        <extracomment>string 61713</extracomment>
        <source>Please enter a number.</source>
        <comment>61713</comment>
        <translation>Bitte eine Zahl eingeben.</translation>
    </message>
    <message>
        <extracomment>string 61714</extracomment>
        <source>Please enter an integer between %1 and %2.</source>
        <comment>61714</comment>
        <translation>Bitte eine ganze Zahl zwischen %1 und %2 eingeben.</translation>
    </message>
    <message>
        <extracomment>string 61719</extracomment>
        <source>Please enter a positive integer.</source>
        <comment>61719</comment>
        <translation>Bitte eine positive ganze Zahl eingeben.</translation>
    </message>
</context>
<context>
    <name>DialogTemplate</name>
    <message>
        <extracomment>dialog 100</extracomment>
        <source>Version Information</source>
        <translation>Versionsinformation</translation>
    </message>
    <message>
        <extracomment>dialog 100</extracomment>
        <source>LyrLogger Version</source>
        <translation>LyrLogger-Version</translation>
    </message>
    <message>
        <extracomment>dialog 100</extracomment>
        <source>Data logger for ZORVA meters. MIT License.</source>
        <translation>Datenlogger für ZORVA-Messgeräte. MIT-Lizenz.</translation>
    </message>
    <message>
        <extracomment>dialog 100</extracomment>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>LyrLogger</source>
        <translation>LyrLogger</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Save File</source>
        <translation>Datei speichern</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Save to File</source>
        <translation>In Datei speichern</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Save to Excel</source>
        <translation>In Excel speichern</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Capture Method</source>
        <translation>Erfassungsart</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>With Capture button or ENTER key</source>
        <translation>Mit „Erfassen“ oder ENTER-Taste</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>With EXT Trigger</source>
        <translation>Mit EXT-Trigger</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>At Intervals</source>
        <translation>In Intervallen</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>sec</source>
        <translation>s</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Browse</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Monitor</source>
        <translation>Monitor</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Times</source>
        <translation>Mal</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Measurement Value</source>
        <translation>Messwert</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Capture</source>
        <translation>Erfassen</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Judge</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Serial No.:  --------</source>
        <translation>Seriennr.:  --------</translation>
    </message>
    <message>
        <extracomment>menu 129</extracomment>
        <source>Capture Settings</source>
        <translation>Erfassungseinstellungen</translation>
    </message>
    <message>
        <extracomment>menu 129</extracomment>
        <source>Communication Settings</source>
        <translation>Kommunikationseinstellungen</translation>
    </message>
    <message>
        <extracomment>menu 129</extracomment>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Save Details</source>
        <translation>Zu speichernde Angaben</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Data Number</source>
        <translation>Datennummer</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Time</source>
        <translation>Uhrzeit</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Judgment</source>
        <translation>Bewertung</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Save Format(Text)</source>
        <translation>Format (Textdatei)</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Decimal Point:</source>
        <translation>Dezimal:</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Separator:</source>
        <translation>Trennzeichen:</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>EXT Trigger Filter</source>
        <translation>EXT-Triggerfilter</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Enable</source>
        <translation>Aktiv</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>msec (0-1000)</source>
        <translation>ms (0-1000)</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>COM Port:</source>
        <translation>COM-Port:</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Baud Rate:</source>
        <translation>Baudrate:</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Refresh COM port list</source>
        <translation>COM-Ports neu einlesen</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Temperature</source>
        <translation>Temperatur</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>xxxxx</source>
        <translation>xxxxx</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>Send Data:</source>
        <translation>Sendedaten:</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>Receive Data:</source>
        <translation>Empfangsdaten:</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>Display information about the ZORVA product</source>
        <translation>ZORVA-Produktinfo anzeigen</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>Communication Test</source>
        <translation>Kommunikationstest</translation>
    </message>
</context>
</TS>
