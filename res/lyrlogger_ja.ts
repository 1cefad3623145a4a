<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="en">
<context>
    <name>StringTable</name>
    <message>
        <extracomment>string 101</extracomment>
        <source>Version Information LyrLogger(&amp;A)...</source>
        <comment>101</comment>
        <translation>バージョン情報 LyrLogger(&amp;A)...</translation>
    </message>
    <message>
        <extracomment>string 104</extracomment>
        <source>COM Port:</source>
        <comment>104</comment>
        <translation>COMポート:</translation>
    </message>
    <message>
        <extracomment>string 105</extracomment>
        <source>Save Details</source>
        <comment>105</comment>
        <translation>保存項目</translation>
    </message>
    <message>
        <extracomment>string 106</extracomment>
        <source>Data Number</source>
        <comment>106</comment>
        <translation>データ番号</translation>
    </message>
    <message>
        <extracomment>string 107</extracomment>
        <source>Date</source>
        <comment>107</comment>
        <translation>日付</translation>
    </message>
    <message>
        <extracomment>string 108</extracomment>
        <source>Time</source>
        <comment>108</comment>
        <translation>時刻</translation>
    </message>
    <message>
        <extracomment>string 109</extracomment>
        <source>EXT Trigger Filter</source>
        <comment>109</comment>
        <translation>EXTトリガフィルタ</translation>
    </message>
    <message>
        <extracomment>string 110</extracomment>
        <source>Enable</source>
        <comment>110</comment>
        <translation>有効</translation>
    </message>
    <message>
        <extracomment>string 111</extracomment>
        <source>Capture Settings</source>
        <comment>111</comment>
        <translation>取り込み設定</translation>
    </message>
    <message>
        <extracomment>string 112</extracomment>
        <source>Cancel</source>
        <comment>112</comment>
        <translation>キャンセル</translation>
    </message>
    <message>
        <extracomment>string 113</extracomment>
        <source>Capture Settings</source>
        <comment>113</comment>
        <translation>取り込み設定</translation>
    </message>
    <message>
        <extracomment>string 114</extracomment>
        <source>Help</source>
        <comment>114</comment>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <extracomment>string 115</extracomment>
        <source>Save File</source>
        <comment>115</comment>
        <translation>ファイル保存</translation>
    </message>
    <message>
        <extracomment>string 116</extracomment>
        <source>Version Information</source>
        <comment>116</comment>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <extracomment>string 117</extracomment>
        <source>Communication Settings</source>
        <comment>117</comment>
        <translation>通信設定</translation>
    </message>
    <message>
        <extracomment>string 118</extracomment>
        <source>Baud Rate:</source>
        <comment>118</comment>
        <translation>ボーレート:</translation>
    </message>
    <message>
        <extracomment>string 119</extracomment>
        <source>Serial No.:  --------</source>
        <comment>119</comment>
        <translation>シリアル番号:  --------</translation>
    </message>
    <message>
        <extracomment>string 120</extracomment>
        <source>Serial No.: </source>
        <comment>120</comment>
        <translation>シリアル番号: </translation>
    </message>
    <message>
        <extracomment>string 121</extracomment>
        <source>Communication Settings</source>
        <comment>121</comment>
        <translation>通信設定</translation>
    </message>
    <message>
        <extracomment>string 122</extracomment>
        <source>Send Data:</source>
        <comment>122</comment>
        <translation>送信データ:</translation>
    </message>
    <message>
        <extracomment>string 123</extracomment>
        <source>Receive Data:</source>
        <comment>123</comment>
        <translation>受信データ:</translation>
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
        <translation>開く</translation>
    </message>
    <message>
        <extracomment>string 126</extracomment>
        <source>Send</source>
        <comment>126</comment>
        <translation>送信</translation>
    </message>
    <message>
        <extracomment>string 128</extracomment>
        <source>Refresh COM port list</source>
        <comment>128</comment>
        <translation>COMポート一覧を更新</translation>
    </message>
    <message>
        <extracomment>string 129</extracomment>
        <source>Communication Settings</source>
        <comment>129</comment>
        <translation>通信設定</translation>
    </message>
    <message>
        <extracomment>string 130</extracomment>
        <source>Not available during measurement</source>
        <comment>130</comment>
        <translation>測定中は使用できません</translation>
    </message>
    <message>
        <extracomment>string 131</extracomment>
        <source>Failed to save data.</source>
        <comment>131</comment>
        <translation>データを保存できませんでした。</translation>
    </message>
    <message>
        <extracomment>string 132</extracomment>
        <source>Stop Monitor</source>
        <comment>132</comment>
        <translation>モニタ停止</translation>
    </message>
    <message>
        <extracomment>string 133</extracomment>
        <source>Display information about the ZORVA product</source>
        <comment>133</comment>
        <translation>ZORVA製品の情報を表示</translation>
    </message>
    <message>
        <extracomment>string 134</extracomment>
        <source>Send "*idn?" to all ports?</source>
        <comment>134</comment>
        <translation>すべてのポートに"*idn?"を送信しますか?</translation>
    </message>
    <message>
        <extracomment>string 135</extracomment>
        <source>Failed to open COM port.</source>
        <comment>135</comment>
        <translation>COMポートを開けませんでした。</translation>
    </message>
    <message>
        <extracomment>string 136</extracomment>
        <source>Failed to open Excel.</source>
        <comment>136</comment>
        <translation>Excelを開けませんでした。</translation>
    </message>
    <message>
        <extracomment>string 137</extracomment>
        <source>Failed to open file.</source>
        <comment>137</comment>
        <translation>ファイルを開けませんでした。</translation>
    </message>
    <message>
        <extracomment>string 138</extracomment>
        <source>Save Format(Text)</source>
        <comment>138</comment>
        <translation>保存形式(テキスト)</translation>
    </message>
    <message>
        <extracomment>string 142</extracomment>
        <source>Communication Test</source>
        <comment>142</comment>
        <translation>通信テスト</translation>
    </message>
    <message>
        <extracomment>string 143</extracomment>
        <source>No response.</source>
        <comment>143</comment>
        <translation>応答がありません。</translation>
    </message>
    <message>
        <extracomment>string 144</extracomment>
        <source>Judgment</source>
        <comment>144</comment>
        <translation>判定</translation>
    </message>
    <message>
        <extracomment>string 1011</extracomment>
        <source>Save to File</source>
        <comment>1011</comment>
        <translation>ファイルに保存</translation>
    </message>
    <message>
        <extracomment>string 1012</extracomment>
        <source>Save to Excel</source>
        <comment>1012</comment>
        <translation>Excelに保存</translation>
    </message>
    <message>
        <extracomment>string 1013</extracomment>
        <source>Decimal Point:</source>
        <comment>1013</comment>
        <translation>小数点:</translation>
    </message>
    <message>
        <extracomment>string 1014</extracomment>
        <source>Separator:</source>
        <comment>1014</comment>
        <translation>区切り文字:</translation>
    </message>
    <message>
        <extracomment>string 1017</extracomment>
        <source>Capture Method</source>
        <comment>1017</comment>
        <translation>取り込み方法</translation>
    </message>
    <message>
        <extracomment>string 1018</extracomment>
        <source>With Capture button or ENTER key</source>
        <comment>1018</comment>
        <translation>取り込みボタンまたはENTERキー</translation>
    </message>
    <message>
        <extracomment>string 1019</extracomment>
        <source>With EXT Trigger</source>
        <comment>1019</comment>
        <translation>EXTトリガ</translation>
    </message>
    <message>
        <extracomment>string 1020</extracomment>
        <source>At Intervals</source>
        <comment>1020</comment>
        <translation>一定間隔</translation>
    </message>
    <message>
        <extracomment>string 1021</extracomment>
        <source>sec</source>
        <comment>1021</comment>
        <translation>秒</translation>
    </message>
    <message>
        <extracomment>string 1022</extracomment>
        <source>Times</source>
        <comment>1022</comment>
        <translation>回</translation>
    </message>
    <message>
        <extracomment>string 1024</extracomment>
        <source>Monitor</source>
        <comment>1024</comment>
        <translation>モニタ</translation>
    </message>
    <message>
        <extracomment>string 1025</extracomment>
        <source>Start</source>
        <comment>1025</comment>
        <translation>開始</translation>
    </message>
    <message>
        <extracomment>string 1026</extracomment>
        <source>Capture</source>
        <comment>1026</comment>
        <translation>取り込み</translation>
    </message>
    <message>
        <extracomment>string 1027</extracomment>
        <source>Stop</source>
        <comment>1027</comment>
        <translation>停止</translation>
    </message>
    <message>
        <extracomment>string 1029</extracomment>
        <source>Measurement Value</source>
        <comment>1029</comment>
        <translation>測定値</translation>
    </message>
    <message>
        <extracomment>string 1030</extracomment>
        <source>Judge</source>
        <comment>1030</comment>
        <translation>判定</translation>
    </message>
    <message>
        <extracomment>string 1031</extracomment>
        <source>Browse</source>
        <comment>1031</comment>
        <translation>参照</translation>
    </message>
    <message>
        <extracomment>string 1032</extracomment>
        <source>Comma( , )</source>
        <comment>1032</comment>
        <translation>カンマ( , )</translation>
    </message>
    <message>
        <extracomment>string 1033</extracomment>
        <source>Period( . )</source>
        <comment>1033</comment>
        <translation>ピリオド( . )</translation>
    </message>
    <message>
        <extracomment>string 1034</extracomment>
        <source>Tab</source>
        <comment>1034</comment>
        <translation>タブ</translation>
    </message>
    <message>
        <extracomment>string 1035</extracomment>
        <source>Space</source>
        <comment>1035</comment>
        <translation>スペース</translation>
    </message>
    <message>
        <extracomment>string 1036</extracomment>
        <source>Semicolon( ; )</source>
        <comment>1036</comment>
        <translation>セミコロン( ; )</translation>
    </message>
    <message>
        <extracomment>string 1037</extracomment>
        <source>Temperature</source>
        <comment>1037</comment>
        <translation>温度</translation>
    </message>
    <message>
        <extracomment>string 1201</extracomment>
        <source>LibreOffice ended at start without opening (exit status %1).</source>
        <comment>1201</comment>
        <translation>LibreOfficeが開く前に終了しました(終了ステータス %1)。</translation>
    </message>
    <message>
        <extracomment>string 1202</extracomment>
        <source>The document has been closed.</source>
        <comment>1202</comment>
        <translation>ドキュメントが閉じられました。</translation>
    </message>
    <message>
        <extracomment>string 1203</extracomment>
        <source>The sheet is protected.</source>
        <comment>1203</comment>
        <translation>シートが保護されています。</translation>
    </message>
    <message>
        <extracomment>string 1204</extracomment>
        <source>The row does not fit on the sheet: it runs past its last column or row.</source>
        <comment>1204</comment>
        <translation>行がシートに収まりません: 最後の列または行を超えています。</translation>
    </message>
    <message>
        <extracomment>string 1205</extracomment>
        <source>The sheet the rows go to has been deleted or moved to another document.</source>
        <comment>1205</comment>
        <translation>書き込み先のシートが削除されたか、別のドキュメントに移動されました。</translation>
    </message>
    <message>
        <extracomment>string 1206</extracomment>
        <source>Calc refused the operation.</source>
        <comment>1206</comment>
        <translation>Calcが操作を拒否しました。</translation>
    </message>
    <message>
        <extracomment>string 2000</extracomment>
        <source>Meter disconnected: waiting for it to return</source>
        <comment>2000</comment>
        <translation>測定器が切断されました: 再接続を待っています</translation>
    </message>
    <message>
        <extracomment>string 2001</extracomment>
        <source>A different meter (%1, serial %2) is on the port; the run was stopped.</source>
        <comment>2001</comment>
        <translation>別の測定器(%1、シリアル番号 %2)がポートに接続されています。測定を停止しました。</translation>
    </message>
    <message>
        <extracomment>string 2100</extracomment>
        <source>Readings</source>
        <comment>2100</comment>
        <translation>測定値一覧</translation>
    </message>
    <message>
        <extracomment>string 2101</extracomment>
        <source>Readings</source>
        <comment>2101</comment>
        <translation>測定値一覧</translation>
    </message>
    <message>
        <extracomment>string 2102</extracomment>
        <source>No.</source>
        <comment>2102</comment>
        <translation>番号</translation>
    </message>
    <message>
        <extracomment>string 2103</extracomment>
        <source>Time</source>
        <comment>2103</comment>
        <translation>時刻</translation>
    </message>
    <message>
        <extracomment>string 2104</extracomment>
        <source>Value</source>
        <comment>2104</comment>
        <translation>測定値</translation>
    </message>
    <message>
        <extracomment>string 2105</extracomment>
        <source>Judgement</source>
        <comment>2105</comment>
        <translation>判定</translation>
    </message>
    <message>
        <extracomment>string 2106</extracomment>
        <source>Temperature</source>
        <comment>2106</comment>
        <translation>温度</translation>
    </message>
    <message>
        <extracomment>string 2107</extracomment>
        <source>Saved</source>
        <comment>2107</comment>
        <translation>保存</translation>
    </message>
    <message>
        <extracomment>string 2108</extracomment>
        <source>captured</source>
        <comment>2108</comment>
        <translation>取り込み済み</translation>
    </message>
    <message>
        <extracomment>string 2109</extracomment>
        <source>shown only</source>
        <comment>2109</comment>
        <translation>表示のみ</translation>
    </message>
    <message>
        <extracomment>string 2110</extracomment>
        <source>Copy</source>
        <comment>2110</comment>
        <translation>コピー</translation>
    </message>
    <message>
        <extracomment>string 2111</extracomment>
        <source>Follow</source>
        <comment>2111</comment>
        <translation>追従</translation>
    </message>
    <message>
        <extracomment>string 2112</extracomment>
        <source>Save Chart...</source>
        <comment>2112</comment>
        <translation>グラフを保存...</translation>
    </message>
    <message>
        <extracomment>string 2113</extracomment>
        <source>Elapsed time (s)</source>
        <comment>2113</comment>
        <translation>経過時間(秒)</translation>
    </message>
    <message>
        <extracomment>string 2114</extracomment>
        <source>Value</source>
        <comment>2114</comment>
        <translation>測定値</translation>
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
        <translation>判定なし</translation>
    </message>
    <message>
        <extracomment>string 2118</extracomment>
        <source>Captured:</source>
        <comment>2118</comment>
        <translation>取り込み数:</translation>
    </message>
    <message>
        <extracomment>string 2119</extracomment>
        <source>Minimum:</source>
        <comment>2119</comment>
        <translation>最小値:</translation>
    </message>
    <message>
        <extracomment>string 2120</extracomment>
        <source>Maximum:</source>
        <comment>2120</comment>
        <translation>最大値:</translation>
    </message>
    <message>
        <extracomment>string 2121</extracomment>
        <source>Mean:</source>
        <comment>2121</comment>
        <translation>平均値:</translation>
    </message>
    <message>
        <extracomment>string 2122</extracomment>
        <source>Standard deviation:</source>
        <comment>2122</comment>
        <translation>標準偏差:</translation>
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
        <translation>良品率(IN):</translation>
    </message>
    <message>
        <extracomment>string 2127</extracomment>
        <source>Readings/s:</source>
        <comment>2127</comment>
        <translation>測定値/秒:</translation>
    </message>
    <message>
        <extracomment>string 2128</extracomment>
        <source>Progress:</source>
        <comment>2128</comment>
        <translation>進捗:</translation>
    </message>
    <message>
        <extracomment>string 2129</extracomment>
        <source>Time left:</source>
        <comment>2129</comment>
        <translation>残り時間:</translation>
    </message>
    <message>
        <extracomment>string 2130</extracomment>
        <source>%1 of %2</source>
        <comment>2130</comment>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <extracomment>string 2131</extracomment>
        <source>PNG image (*.png);;SVG drawing (*.svg)</source>
        <comment>2131</comment>
        <translation>PNG画像 (*.png);;SVG図形 (*.svg)</translation>
    </message>
    <message>
        <extracomment>string 2132</extracomment>
        <source>Failed to save the chart.</source>
        <comment>2132</comment>
        <translation>グラフを保存できませんでした。</translation>
    </message>
    <message>
        <extracomment>string 2133</extracomment>
        <source>Statistics</source>
        <comment>2133</comment>
        <translation>統計</translation>
    </message>
    <message>
        <extracomment>string 2134</extracomment>
        <source>%1 older readings are no longer listed; the chart and the statistics still include them.</source>
        <comment>2134</comment>
        <translation>古い測定値%1件は一覧に表示されなくなりました。グラフと統計には引き続き含まれます。</translation>
    </message>
    <message>
        <extracomment>string 2150</extracomment>
        <source>Idle</source>
        <comment>2150</comment>
        <translation>待機中</translation>
    </message>
    <message>
        <extracomment>string 2151</extracomment>
        <source>Starting</source>
        <comment>2151</comment>
        <translation>開始中</translation>
    </message>
    <message>
        <extracomment>string 2152</extracomment>
        <source>Running</source>
        <comment>2152</comment>
        <translation>測定中</translation>
    </message>
    <message>
        <extracomment>string 2153</extracomment>
        <source>Holding</source>
        <comment>2153</comment>
        <translation>ホールド中</translation>
    </message>
    <message>
        <extracomment>string 2154</extracomment>
        <source>Waiting for the meter</source>
        <comment>2154</comment>
        <translation>測定器を待っています</translation>
    </message>
    <message>
        <extracomment>string 2155</extracomment>
        <source>Stopping</source>
        <comment>2155</comment>
        <translation>停止中</translation>
    </message>
    <message>
        <extracomment>string 2156</extracomment>
        <source>%1 at %2 baud</source>
        <comment>2156</comment>
        <translation>%1 (%2ボー)</translation>
    </message>
    <message>
        <extracomment>string 2157</extracomment>
        <source>Lines: %1</source>
        <comment>2157</comment>
        <translation>%1行</translation>
    </message>
    <message>
        <extracomment>string 2158</extracomment>
        <source>Rows: %1</source>
        <comment>2158</comment>
        <translation>%1行</translation>
    </message>
    <message>
        <extracomment>string 2159</extracomment>
        <source>%1, sheet %2</source>
        <comment>2159</comment>
        <translation>%1、シート %2</translation>
    </message>
    <message>
        <extracomment>string 2160</extracomment>
        <source>no port</source>
        <comment>2160</comment>
        <translation>ポートなし</translation>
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
        <translation>%1: アクセスが拒否されました。シリアルポートはグループ "dialout" に属しています: ユーザーをこのグループに追加し(sudo adduser $USER dialout)、ログアウトしてから再度ログインしてください。</translation>
    </message>
    <message>
        <extracomment>string 2201</extracomment>
        <source>%1 is in use by %2 (process %3). Close that program or choose another port.</source>
        <comment>2201</comment>
        <translation>%1 は %2 (プロセス %3) が使用中です。そのプログラムを終了するか、別のポートを選択してください。</translation>
    </message>
    <message>
        <extracomment>string 2202</extracomment>
        <source>%1 is in use by another program. Close that program or choose another port.</source>
        <comment>2202</comment>
        <translation>%1 は別のプログラムが使用中です。そのプログラムを終了するか、別のポートを選択してください。</translation>
    </message>
    <message>
        <extracomment>string 2203</extracomment>
        <source>%1 does not exist. Is the serial adapter plugged in?</source>
        <comment>2203</comment>
        <translation>%1 が存在しません。シリアルアダプタは接続されていますか?</translation>
    </message>
    <message>
        <extracomment>string 2204</extracomment>
        <source>%1 is not a serial port.</source>
        <comment>2204</comment>
        <translation>%1 はシリアルポートではありません。</translation>
    </message>
    <message>
        <extracomment>string 2206</extracomment>
        <source>No meter answered on %1 at %2 baud. Check the cable and the meter's power, that the meter is set to %2 baud, or search all ports in Communication Settings.</source>
        <comment>2206</comment>
        <translation>%1 (%2ボー) で応答した測定器はありません。ケーブルと測定器の電源、測定器が %2 ボーに設定されているかを確認するか、通信設定ですべてのポートを検索してください。</translation>
    </message>
    <message>
        <extracomment>string 2208</extracomment>
        <source>the disk is full</source>
        <comment>2208</comment>
        <translation>ディスクがいっぱいです</translation>
    </message>
    <message>
        <extracomment>string 2209</extracomment>
        <source>permission denied</source>
        <comment>2209</comment>
        <translation>アクセスが拒否されました</translation>
    </message>
    <message>
        <extracomment>string 2210</extracomment>
        <source>the file system is read-only</source>
        <comment>2210</comment>
        <translation>ファイルシステムが読み取り専用です</translation>
    </message>
    <message>
        <extracomment>string 2211</extracomment>
        <source>No port is selected. Choose one in Communication Settings.</source>
        <comment>2211</comment>
        <translation>ポートが選択されていません。通信設定で選択してください。</translation>
    </message>
    <message>
        <extracomment>string 2212</extracomment>
        <source>another program holds the file</source>
        <comment>2212</comment>
        <translation>別のプログラムがファイルを使用中です</translation>
    </message>
    <message>
        <extracomment>string 2213</extracomment>
        <source>the folder does not exist</source>
        <comment>2213</comment>
        <translation>フォルダが存在しません</translation>
    </message>
    <message>
        <extracomment>string 2220</extracomment>
        <source>Trying %1 at %2 baud...</source>
        <comment>2220</comment>
        <translation>%1 (%2ボー) を試しています...</translation>
    </message>
    <message>
        <extracomment>string 2301</extracomment>
        <source>Try 'lyrlog --help' for more information.</source>
        <comment>2301</comment>
        <translation>詳しくは 'lyrlog --help' を実行してください。</translation>
    </message>
    <message>
        <extracomment>string 2302</extracomment>
        <source>unrecognised option '%1'</source>
        <comment>2302</comment>
        <translation>不明なオプション '%1'</translation>
    </message>
    <message>
        <extracomment>string 2303</extracomment>
        <source>option '%1' needs a value</source>
        <comment>2303</comment>
        <translation>オプション '%1' には値が必要です</translation>
    </message>
    <message>
        <extracomment>string 2304</extracomment>
        <source>invalid value '%2' for %1</source>
        <comment>2304</comment>
        <translation>%1 の値 '%2' は無効です</translation>
    </message>
    <message>
        <extracomment>string 2305</extracomment>
        <source>unexpected argument '%1'</source>
        <comment>2305</comment>
        <translation>予期しない引数 '%1'</translation>
    </message>
    <message>
        <extracomment>string 2306</extracomment>
        <source>no settings file '%1'</source>
        <comment>2306</comment>
        <translation>設定ファイル '%1' がありません</translation>
    </message>
    <message>
        <extracomment>string 2307</extracomment>
        <source>the settings capture with the Capture button or ENTER, which needs the window: give --mode</source>
        <comment>2307</comment>
        <translation>設定の取り込み方法は取り込みボタンまたはENTERで、ウィンドウが必要です: --mode を指定してください</translation>
    </message>
    <message>
        <extracomment>string 2308</extracomment>
        <source>--output and --calc exclude each other</source>
        <comment>2308</comment>
        <translation>--output と --calc は同時に指定できません</translation>
    </message>
    <message>
        <extracomment>string 2310</extracomment>
        <source>Meter: %1, serial number %2</source>
        <comment>2310</comment>
        <translation>測定器: %1、シリアル番号 %2</translation>
    </message>
    <message>
        <extracomment>string 2311</extracomment>
        <source>Log: %1</source>
        <comment>2311</comment>
        <translation>ログ: %1</translation>
    </message>
    <message>
        <extracomment>string 2312</extracomment>
        <source>Log: LibreOffice Calc</source>
        <comment>2312</comment>
        <translation>ログ: LibreOffice Calc</translation>
    </message>
    <message>
        <extracomment>string 2313</extracomment>
        <source>Monitor: nothing is saved</source>
        <comment>2313</comment>
        <translation>モニタ: 何も保存しません</translation>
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
        <translation>測定数:    %1
最小値:    %2
最大値:    %3
平均値:    %4
標準偏差:  %5
HI:        %6
IN:        %7
LO:        %8
良品率:    %9</translation>
    </message>
    <message>
        <extracomment>string 2330</extracomment>
        <source>PORT	DESCRIPTION	RATE	SERIAL	MODEL</source>
        <comment>2330</comment>
        <translation>ポート	説明	ボーレート	シリアル番号	機種</translation>
    </message>
    <message>
        <extracomment>string 2331</extracomment>
        <source>No serial port found.</source>
        <comment>2331</comment>
        <translation>シリアルポートが見つかりません。</translation>
    </message>
    <message>
        <extracomment>string 2332</extracomment>
        <source>No meter answered.</source>
        <comment>2332</comment>
        <translation>応答した測定器はありません。</translation>
    </message>
    <message>
        <extracomment>string 2340</extracomment>
        <source>Meter reconnected: the run goes on</source>
        <comment>2340</comment>
        <translation>測定器が再接続されました: 測定を続けます</translation>
    </message>
    <message>
        <extracomment>string 2400</extracomment>
        <source>Log file</source>
        <comment>2400</comment>
        <translation>ログファイル</translation>
    </message>
    <message>
        <extracomment>string 2401</extracomment>
        <source>Path of the text file the readings are written to</source>
        <comment>2401</comment>
        <translation>測定値を書き込むテキストファイルのパス</translation>
    </message>
    <message>
        <extracomment>string 2402</extracomment>
        <source>Interval in seconds</source>
        <comment>2402</comment>
        <translation>間隔(秒)</translation>
    </message>
    <message>
        <extracomment>string 2403</extracomment>
        <source>Time between two readings, 0.0 to 3600.0 seconds</source>
        <comment>2403</comment>
        <translation>測定の間隔、0.0～3600.0秒</translation>
    </message>
    <message>
        <extracomment>string 2404</extracomment>
        <source>Number of readings</source>
        <comment>2404</comment>
        <translation>測定回数</translation>
    </message>
    <message>
        <extracomment>string 2405</extracomment>
        <source>How many readings an interval run takes, at least 1</source>
        <comment>2405</comment>
        <translation>一定間隔の測定で取り込む回数、1以上</translation>
    </message>
    <message>
        <extracomment>string 2407</extracomment>
        <source>The last reading of the meter</source>
        <comment>2407</comment>
        <translation>測定器の最新の測定値</translation>
    </message>
    <message>
        <extracomment>string 2409</extracomment>
        <source>HI, IN or LO: the reading against the meter's comparator limits</source>
        <comment>2409</comment>
        <translation>HI、IN、LO: 測定器のコンパレータ上下限に対する測定値の判定</translation>
    </message>
    <message>
        <extracomment>string 2410</extracomment>
        <source>Starts a run with the chosen capture method</source>
        <comment>2410</comment>
        <translation>選択した取り込み方法で測定を開始します</translation>
    </message>
    <message>
        <extracomment>string 2411</extracomment>
        <source>Ends the run</source>
        <comment>2411</comment>
        <translation>測定を終了します</translation>
    </message>
    <message>
        <extracomment>string 2412</extracomment>
        <source>Saves the reading on display; Enter does the same</source>
        <comment>2412</comment>
        <translation>表示中の測定値を保存します。Enterキーでも同じです</translation>
    </message>
    <message>
        <extracomment>string 2413</extracomment>
        <source>Chooses the log file</source>
        <comment>2413</comment>
        <translation>ログファイルを選択します</translation>
    </message>
    <message>
        <extracomment>string 2414</extracomment>
        <source>Writes each reading as a row into the active LibreOffice Calc sheet</source>
        <comment>2414</comment>
        <translation>各測定値をLibreOffice Calcのアクティブなシートに1行ずつ書き込みます</translation>
    </message>
    <message>
        <extracomment>string 2415</extracomment>
        <source>Writes each reading as a line of the log file</source>
        <comment>2415</comment>
        <translation>各測定値をログファイルに1行ずつ書き込みます</translation>
    </message>
    <message>
        <extracomment>string 2416</extracomment>
        <source>Takes a reading on each trigger pulse at the meter's EXT input</source>
        <comment>2416</comment>
        <translation>測定器のEXT入力のトリガパルスごとに測定値を取り込みます</translation>
    </message>
    <message>
        <extracomment>string 2417</extracomment>
        <source>Takes readings at the interval, as many as the number of readings</source>
        <comment>2417</comment>
        <translation>設定した間隔で、測定回数だけ測定値を取り込みます</translation>
    </message>
    <message>
        <extracomment>string 2418</extracomment>
        <source>Shows the readings without saving them</source>
        <comment>2418</comment>
        <translation>測定値を保存せずに表示します</translation>
    </message>
    <message>
        <extracomment>string 2419</extracomment>
        <source>%1, %2, number %3</source>
        <comment>2419</comment>
        <translation>%1、%2、%3番</translation>
    </message>
    <message>
        <extracomment>string 2421</extracomment>
        <source>Filter time in milliseconds</source>
        <comment>2421</comment>
        <translation>フィルタ時間(ミリ秒)</translation>
    </message>
    <message>
        <extracomment>string 2422</extracomment>
        <source>After a trigger, further triggers within this time are ignored</source>
        <comment>2422</comment>
        <translation>トリガの後、この時間内の次のトリガは無視されます</translation>
    </message>
    <message>
        <extracomment>string 2423</extracomment>
        <source>Ignores triggers within the filter time after a reading</source>
        <comment>2423</comment>
        <translation>測定後、フィルタ時間内のトリガを無視します</translation>
    </message>
    <message>
        <extracomment>string 2424</extracomment>
        <source>Writes the running number of each reading into the log</source>
        <comment>2424</comment>
        <translation>各測定値の通し番号をログに書き込みます</translation>
    </message>
    <message>
        <extracomment>string 2425</extracomment>
        <source>Writes the date of each reading into the log</source>
        <comment>2425</comment>
        <translation>各測定値の日付をログに書き込みます</translation>
    </message>
    <message>
        <extracomment>string 2426</extracomment>
        <source>Writes the time of each reading into the log</source>
        <comment>2426</comment>
        <translation>各測定値の時刻をログに書き込みます</translation>
    </message>
    <message>
        <extracomment>string 2427</extracomment>
        <source>Writes the judgement of each reading into the log</source>
        <comment>2427</comment>
        <translation>各測定値の判定をログに書き込みます</translation>
    </message>
    <message>
        <extracomment>string 2428</extracomment>
        <source>Writes the meter's temperature with each reading into the log</source>
        <comment>2428</comment>
        <translation>測定器の温度を各測定値とともにログに書き込みます</translation>
    </message>
    <message>
        <extracomment>string 2429</extracomment>
        <source>A command line for the meter; Enter sends it</source>
        <comment>2429</comment>
        <translation>測定器へのコマンド行。Enterキーで送信します</translation>
    </message>
    <message>
        <extracomment>string 2430</extracomment>
        <source>The meter's reply to the line sent</source>
        <comment>2430</comment>
        <translation>送信した行に対する測定器の応答</translation>
    </message>
    <message>
        <extracomment>string 2431</extracomment>
        <source>Asks every port for the identity of its meter</source>
        <comment>2431</comment>
        <translation>すべてのポートに、接続された測定器の識別情報を問い合わせます</translation>
    </message>
    <message>
        <extracomment>string 2432</extracomment>
        <source>Sends the line to the meter on the chosen port at the chosen rate</source>
        <comment>2432</comment>
        <translation>選択したポートとボーレートで測定器に行を送信します</translation>
    </message>
    <message>
        <extracomment>string 2434</extracomment>
        <source>Serial number of the meter of the run</source>
        <comment>2434</comment>
        <translation>測定中の測定器のシリアル番号</translation>
    </message>
    <message>
        <extracomment>string 2435</extracomment>
        <source>text (*.csv *.txt *.dat)</source>
        <comment>2435</comment>
        <translation>テキスト (*.csv *.txt *.dat)</translation>
    </message>
    <message>
        <extracomment>string 2600</extracomment>
        <source>Readings of the run</source>
        <comment>2600</comment>
        <translation>測定の測定値</translation>
    </message>
    <message>
        <extracomment>string 2601</extracomment>
        <source>Every reading of the run with its judgement, the newest at the bottom; Ctrl+C copies the selected rows</source>
        <comment>2601</comment>
        <translation>測定の全測定値とその判定。最新の測定値が一番下です。Ctrl+Cで選択した行をコピーします</translation>
    </message>
    <message>
        <extracomment>string 2602</extracomment>
        <source>Trend chart</source>
        <comment>2602</comment>
        <translation>トレンドグラフ</translation>
    </message>
    <message>
        <extracomment>string 2603</extracomment>
        <source>Captured values against elapsed time: IN as green circles, HI and LO as red squares, readings without judgement as blue triangles. Plus and minus zoom, the arrow keys move along the time axis</source>
        <comment>2603</comment>
        <translation>経過時間に対する取り込んだ測定値: INは緑の丸、HIとLOは赤の四角、判定のない測定値は青の三角。プラスとマイナスで拡大・縮小、矢印キーで時間軸を移動します</translation>
    </message>
    <message>
        <extracomment>string 2604</extracomment>
        <source>The chart shows the whole run and follows each new reading</source>
        <comment>2604</comment>
        <translation>グラフは測定全体を表示し、新しい測定値に追従します</translation>
    </message>
    <message>
        <extracomment>string 2605</extracomment>
        <source>Saves the chart as a PNG image or an SVG drawing</source>
        <comment>2605</comment>
        <translation>グラフをPNG画像またはSVG図形として保存します</translation>
    </message>
    <message>
        <extracomment>string 2606</extracomment>
        <source>Where the run stands: state, port, meter, target, lines written and elapsed time</source>
        <comment>2606</comment>
        <translation>測定の状況: 状態、ポート、測定器、保存先、書き込んだ行数、経過時間</translation>
    </message>
    <message>
        <extracomment>string 2607</extracomment>
        <source>Statistics of the captured readings of the run</source>
        <comment>2607</comment>
        <translation>測定で取り込んだ測定値の統計</translation>
    </message>
    <message>
        <extracomment>string 2700</extracomment>
        <source>The meter does not answer: asking again for the reading</source>
        <comment>2700</comment>
        <translation>測定器が応答しません: 測定値を再度要求しています</translation>
    </message>
    <message>
        <extracomment>string 2701</extracomment>
        <source>The meter answers again: the run goes on</source>
        <comment>2701</comment>
        <translation>測定器が再び応答しました: 測定を続けます</translation>
    </message>
    <message>
        <extracomment>string 2720</extracomment>
        <source>A decimal comma cannot go with the comma as separator: no program could tell the columns of the log apart.</source>
        <comment>2720</comment>
        <translation>小数点にカンマを使う場合、区切り文字にカンマは使えません。ログの列をどのプログラムも区別できなくなります。</translation>
    </message>
    <message>
        <extracomment>string 2721</extracomment>
        <source>Choose another separator or the decimal point.</source>
        <comment>2721</comment>
        <translation>別の区切り文字を選ぶか、小数点にピリオドを選んでください。</translation>
    </message>
    <message>
        <extracomment>string 2722</extracomment>
        <source>Choose another separator or the decimal point in Capture Settings.</source>
        <comment>2722</comment>
        <translation>取り込み設定で別の区切り文字を選ぶか、小数点にピリオドを選んでください。</translation>
    </message>
    <message>
        <extracomment>string 2723</extracomment>
        <source>a decimal comma cannot go with the comma as separator: no program could tell the columns of the log apart; give another --separator or --decimal point</source>
        <comment>2723</comment>
        <translation>小数点にカンマを使う場合、区切り文字にカンマは使えません。ログの列をどのプログラムも区別できなくなります。別の --separator か --decimal point を指定してください</translation>
    </message>
    <message>
        <extracomment>string 2724</extracomment>
        <source>the file was deleted or replaced while the run wrote to it</source>
        <comment>2724</comment>
        <translation>実行中に書き込み先のファイルが削除されたか、別のファイルに置き換えられました</translation>
    </message>
    <message>
        <extracomment>string 2725</extracomment>
        <source>%1: %2. No setting is taken from it, and it is left as it is.</source>
        <comment>2725</comment>
        <translation>%1: %2。このファイルの設定は使わず、ファイルはそのまま残します。</translation>
    </message>
    <message>
        <extracomment>string 2727</extracomment>
        <source>it is a folder, not a file</source>
        <comment>2727</comment>
        <translation>ファイルではなくフォルダーです</translation>
    </message>
    <message>
        <extracomment>string 2728</extracomment>
        <source>it is not a regular file</source>
        <comment>2728</comment>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <extracomment>string 2729</extracomment>
        <source>it could not be read when the program started, so it was left as it is</source>
        <comment>2729</comment>
        <translation>プログラムの起動時に読み込めなかったため、そのまま残しました</translation>
    </message>
    <message>
        <extracomment>string 2730</extracomment>
        <source>No place for the settings file was found: neither the program's folder nor a home folder is known.</source>
        <comment>2730</comment>
        <translation>設定ファイルの置き場所が見つかりません。プログラムのフォルダーもホームフォルダーも分かりません。</translation>
    </message>
    <message>
        <extracomment>string 2731</extracomment>
        <source>a setting holds a line break, which the file cannot keep</source>
        <comment>2731</comment>
        <translation>設定に改行が含まれていて、ファイルに保存できません</translation>
    </message>
    <message>
        <extracomment>string 2740</extracomment>
        <source>%1 is not among the serial ports found. Choose a port in Communication Settings.</source>
        <comment>2740</comment>
        <translation>%1 は検出されたシリアルポートの中にありません。通信設定でポートを選択してください。</translation>
    </message>
    <message>
        <extracomment>string 2741</extracomment>
        <source>Port %1 from %2.</source>
        <comment>2741</comment>
        <translation>ポート %1 (%2 から)。</translation>
    </message>
    <message>
        <extracomment>string 2742</extracomment>
        <source>Rate %1 baud from %2.</source>
        <comment>2742</comment>
        <translation>通信速度 %1 ボー (%2 から)。</translation>
    </message>
    <message>
        <extracomment>string 2743</extracomment>
        <source>Port %1: the default, since %2 does not exist.</source>
        <comment>2743</comment>
        <translation>ポート %1: %2 が存在しないため既定値です。</translation>
    </message>
    <message>
        <extracomment>string 2744</extracomment>
        <source>Rate %1 baud: the default, since %2 does not exist.</source>
        <comment>2744</comment>
        <translation>通信速度 %1 ボー: %2 が存在しないため既定値です。</translation>
    </message>
    <message>
        <extracomment>string 2745</extracomment>
        <source>Meter disconnected: the cable came and went %1 times in the last minute. Waiting for it to return; further notes are held back for a minute at a time.</source>
        <comment>2745</comment>
        <translation>測定器が切断されました: 直前の1分間にケーブルが %1 回抜けて戻りました。再接続を待っています。以降の通知は1分ごとにまとめます。</translation>
    </message>
    <message>
        <extracomment>string 2746</extracomment>
        <source>The cable came and went %1 times in the last minute; the meter is connected now.</source>
        <comment>2746</comment>
        <translation>直前の1分間にケーブルが %1 回抜けて戻りました。測定器は現在接続されています。</translation>
    </message>
    <message>
        <extracomment>string 2747</extracomment>
        <source>The cable came and went %1 times in the last minute; the meter is away, waiting for it to return.</source>
        <comment>2747</comment>
        <translation>直前の1分間にケーブルが %1 回抜けて戻りました。測定器は切断されており、再接続を待っています。</translation>
    </message>
    <message>
        <extracomment>string 2748</extracomment>
        <source>The port came and went.</source>
        <comment>2748</comment>
        <translation>ポートが現れてすぐに消えました。</translation>
    </message>
    <message>
        <extracomment>string 2749</extracomment>
        <source>%1 appeared and disappeared while the meter was being connected. Check the cable and the adapter's plug.</source>
        <comment>2749</comment>
        <translation>測定器の接続中に %1 が現れてすぐに消えました。ケーブルとアダプタのプラグを確認してください。</translation>
    </message>
    <message>
        <extracomment>string 2760</extracomment>
        <source>%1 No.%2</source>
        <comment>2760</comment>
        <translation>%1 No.%2</translation>
    </message>
    <message>
        <extracomment>string 2761</extracomment>
        <source>Press Stop to end the run, then close the window.</source>
        <comment>2761</comment>
        <translation>「停止」で測定を終了してから、ウィンドウを閉じてください。</translation>
    </message>
    <message>
        <extracomment>string 2762</extracomment>
        <source>Start failed</source>
        <comment>2762</comment>
        <translation>開始に失敗しました</translation>
    </message>
    <message>
        <extracomment>string 2763</extracomment>
        <source>%1 not present</source>
        <comment>2763</comment>
        <translation>%1 が見つかりません</translation>
    </message>
    <message>
        <extracomment>string 2764</extracomment>
        <source>Another meter: new log file</source>
        <comment>2764</comment>
        <translation>別の測定器: 新しいログファイル</translation>
    </message>
    <message>
        <extracomment>string 2765</extracomment>
        <source>Not captured: no reading on display yet</source>
        <comment>2765</comment>
        <translation>取り込みなし: まだ測定値が表示されていません</translation>
    </message>
    <message>
        <extracomment>string 2766</extracomment>
        <source>Not captured: the previous capture is still being saved</source>
        <comment>2766</comment>
        <translation>取り込みなし: 前の取り込みを保存中です</translation>
    </message>
    <message>
        <extracomment>string 2767</extracomment>
        <source>Not captured: the meter is away</source>
        <comment>2767</comment>
        <translation>取り込みなし: 測定器が接続されていません</translation>
    </message>
    <message>
        <extracomment>string 2768</extracomment>
        <source>Not captured: the run is stopping</source>
        <comment>2768</comment>
        <translation>取り込みなし: 測定を終了しています</translation>
    </message>
    <message>
        <extracomment>string 2780</extracomment>
        <source>%1 (%2 numbers)</source>
        <comment>2780</comment>
        <translation>%1 (数値 %2)</translation>
    </message>
    <message>
        <extracomment>string 2800</extracomment>
        <source>Usage: lyrlog [OPTION]...
Logs the readings of a ZORVA meter on a serial port without a window, line for line as
LyrLogger's window logs them. Every option not given is taken from the settings file, which
lyrlog reads and never writes.</source>
        <comment>2800</comment>
        <translation>使い方: lyrlog [オプション]...
シリアルポートのZORVA測定器の測定値を、ウィンドウなしで、LyrLoggerのウィンドウと1行ずつ
同じ形式で記録します。指定しないオプションは設定ファイルから取ります。lyrlogは設定ファイルを
読むだけで、書き込みません。</translation>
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
        <translation>標準出力が端末のときは、保存した測定値を1件ずつ表示します(番号、時刻、値、判定)。
終了時に集計を表示します。SIGINT(Ctrl+C)、SIGTERM、SIGHUPはウィンドウの停止と同じく
測定を止めます。それまでの測定値はすべてファイルに書き込まれ、同期して閉じられます。
ケーブルが抜けても測定は終わりません。lyrlogは標準エラー出力にそれを表示し(--quiet
のときを除く)、ポートの復帰を待って同じ測定器で測定を続けます。回数と番号は続きから
数えます。別の測定器がポートに接続されると測定を終了します。

終了ステータス:
  0  測定が終了した: 回数に達した、またはシグナルで停止した。--searchが測定器を見つけた
  2  コマンドラインが正しくない
  3  ポートを開けない
  4  測定器が応答しない(--search: 測定器が見つからない)
  5  ログファイルまたはCalcを開けない(--summary: ログを読めない)
  6  測定値を保存できなかった
  7  別の測定器がポートに戻ってきた</translation>
    </message>
    <message>
        <extracomment>string 2802</extracomment>
        <source>the meter's port: a kernel name (ttyUSB0), a full path, or the name
of a virtual port of zorva-sim</source>
        <comment>2802</comment>
        <translation>測定器のポート: カーネル名(ttyUSB0)、フルパス、または
zorva-simの仮想ポート名</translation>
    </message>
    <message>
        <extracomment>string 2803</extracomment>
        <source>9600, 19200, 38400 or 115200</source>
        <comment>2803</comment>
        <translation>9600、19200、38400または115200</translation>
    </message>
    <message>
        <extracomment>string 2804</extracomment>
        <source>interval, trigger (the meter's external trigger) or monitor (shows the
readings, saves none)</source>
        <comment>2804</comment>
        <translation>interval、trigger(測定器の外部トリガ)またはmonitor(測定値を
表示し、保存しない)</translation>
    </message>
    <message>
        <extracomment>string 2805</extracomment>
        <source>time between readings of an interval run, 0.0 to 3600.0 in tenths</source>
        <comment>2805</comment>
        <translation>インターバル測定の測定間隔、0.0~3600.0秒、0.1秒単位</translation>
    </message>
    <message>
        <extracomment>string 2806</extracomment>
        <source>readings of an interval run; 0 means until stopped</source>
        <comment>2806</comment>
        <translation>インターバル測定の測定回数。0は停止するまで</translation>
    </message>
    <message>
        <extracomment>string 2807</extracomment>
        <source>the text log, appended to (default: a new name made of the date and
time, in the log folder of the settings)</source>
        <comment>2807</comment>
        <translation>追記するテキストログ(既定: 日付と時刻からなる新しい名前、
設定のログフォルダ内)</translation>
    </message>
    <message>
        <extracomment>string 2808</extracomment>
        <source>rows into the running LibreOffice Calc instead of a text log</source>
        <comment>2808</comment>
        <translation>テキストログの代わりに実行中のLibreOffice Calcに行を書き込む</translation>
    </message>
    <message>
        <extracomment>string 2809</extracomment>
        <source>the columns of a line besides the value, comma separated, from
number, date, time, judge, temp; or none</source>
        <comment>2809</comment>
        <translation>測定値以外の列、カンマ区切りで number、date、time、judge、temp
から選ぶ。またはnone</translation>
    </message>
    <message>
        <extracomment>string 2810</extracomment>
        <source>comma, semicolon, tab or space</source>
        <comment>2810</comment>
        <translation>comma、semicolon、tabまたはspace</translation>
    </message>
    <message>
        <extracomment>string 2811</extracomment>
        <source>point or comma</source>
        <comment>2811</comment>
        <translation>pointまたはcomma</translation>
    </message>
    <message>
        <extracomment>string 2812</extracomment>
        <source>csv, txt or dat (of the proposed file name)</source>
        <comment>2812</comment>
        <translation>csv、txtまたはdat(提案されるファイル名の拡張子)</translation>
    </message>
    <message>
        <extracomment>string 2813</extracomment>
        <source>the settings file (default: %1)</source>
        <comment>2813</comment>
        <translation>設定ファイル(既定: %1)</translation>
    </message>
    <message>
        <extracomment>string 2814</extracomment>
        <source>tries every port at every rate and prints the meters that answer</source>
        <comment>2814</comment>
        <translation>すべてのポートをすべての速度で試し、応答した測定器を表示する</translation>
    </message>
    <message>
        <extracomment>string 2815</extracomment>
        <source>prints nothing but errors</source>
        <comment>2815</comment>
        <translation>エラーのみ表示する</translation>
    </message>
    <message>
        <extracomment>string 2816</extracomment>
        <source>writes the program's debug messages to standard error</source>
        <comment>2816</comment>
        <translation>プログラムのデバッグメッセージを標準エラー出力に書き込む</translation>
    </message>
    <message>
        <extracomment>string 2817</extracomment>
        <source>prints this help</source>
        <comment>2817</comment>
        <translation>このヘルプを表示する</translation>
    </message>
    <message>
        <extracomment>string 2900</extracomment>
        <source>"%1" is not a broker address. Write mqtt://host[:port] or mqtts://host[:port], without a user name or password in it.</source>
        <comment>2900</comment>
        <translation>「%1」はブローカーのアドレスではありません。mqtt://host[:port] または mqtts://host[:port] の形で、ユーザー名やパスワードを含めずに入力してください。</translation>
    </message>
    <message>
        <extracomment>string 2901</extracomment>
        <source>The broker's host in %1 is not known (%2). Publishing tries again; the log goes on.</source>
        <comment>2901</comment>
        <translation>%1 のブローカーのホストが見つかりません (%2)。配信は再試行します。ログは続きます。</translation>
    </message>
    <message>
        <extracomment>string 2902</extracomment>
        <source>No broker answers at %1 (%2). Publishing tries again; the log goes on.</source>
        <comment>2902</comment>
        <translation>%1 で応答するブローカーがありません (%2)。配信は再試行します。ログは続きます。</translation>
    </message>
    <message>
        <extracomment>string 2903</extracomment>
        <source>The broker at %1 refused the login: wrong user name or password. Publishing tries again; the log goes on.</source>
        <comment>2903</comment>
        <translation>%1 のブローカーがログインを拒否しました: ユーザー名またはパスワードが違います。配信は再試行します。ログは続きます。</translation>
    </message>
    <message>
        <extracomment>string 2904</extracomment>
        <source>The broker at %1 refused the connection (%2). Publishing tries again; the log goes on.</source>
        <comment>2904</comment>
        <translation>%1 のブローカーが接続を拒否しました (%2)。配信は再試行します。ログは続きます。</translation>
    </message>
    <message>
        <extracomment>string 2905</extracomment>
        <source>The TLS connection to %1 failed (%2). Check the broker's address, its certificate and the CA file.</source>
        <comment>2905</comment>
        <translation>%1 への TLS 接続に失敗しました (%2)。ブローカーのアドレス、証明書、CA ファイルを確認してください。</translation>
    </message>
    <message>
        <extracomment>string 2906</extracomment>
        <source>The TLS files (CA, certificate, key) cannot be used (%1). Publishing tries again; the log goes on.</source>
        <comment>2906</comment>
        <translation>TLS のファイル (CA、証明書、鍵) を使用できません (%1)。配信は再試行します。ログは続きます。</translation>
    </message>
    <message>
        <extracomment>string 2907</extracomment>
        <source>The connection to the broker at %1 was lost (%2). Reconnecting; the readings wait in the outbox.</source>
        <comment>2907</comment>
        <translation>%1 のブローカーとの接続が切れました (%2)。再接続します。測定値は送信待ちフォルダーで待機します。</translation>
    </message>
    <message>
        <extracomment>string 2908</extracomment>
        <source>Connected to the broker at %1.</source>
        <comment>2908</comment>
        <translation>%1 のブローカーに接続しました。</translation>
    </message>
    <message>
        <extracomment>string 2909</extracomment>
        <source>The password file %1 cannot be read: %2. Publishing is off; the log goes on.</source>
        <comment>2909</comment>
        <translation>パスワードファイル %1 を読めません: %2。配信は停止しています。ログは続きます。</translation>
    </message>
    <message>
        <extracomment>string 2910</extracomment>
        <source>The password file %1 can be read by others (permissions %2). Make it readable by you only (chmod 600). Publishing is off; the log goes on.</source>
        <comment>2910</comment>
        <translation>パスワードファイル %1 は他のユーザーも読めます (権限 %2)。自分だけが読めるようにしてください (chmod 600)。配信は停止しています。ログは続きます。</translation>
    </message>
    <message>
        <extracomment>string 2911</extracomment>
        <source>The password file %1 is not a regular file. Publishing is off; the log goes on.</source>
        <comment>2911</comment>
        <translation>パスワードファイル %1 は通常のファイルではありません。配信は停止しています。ログは続きます。</translation>
    </message>
    <message>
        <extracomment>string 2912</extracomment>
        <source>The outbox %1 cannot be opened: %2. Publishing is off; the log goes on.</source>
        <comment>2912</comment>
        <translation>送信待ちフォルダー %1 を開けません: %2。配信は停止しています。ログは続きます。</translation>
    </message>
    <message>
        <extracomment>string 2913</extracomment>
        <source>The outbox %1 is full (%2 MB). Publishing is paused: new readings are logged but not published until the broker has taken the waiting ones.</source>
        <comment>2913</comment>
        <translation>送信待ちフォルダー %1 がいっぱいです (%2 MB)。配信を一時停止します: 新しい測定値はログに記録されますが、ブローカーが待機中のものを受け取るまで配信されません。</translation>
    </message>
    <message>
        <extracomment>string 2914</extracomment>
        <source>A reading could not be written to the outbox %1: %2. It is logged but not published.</source>
        <comment>2914</comment>
        <translation>測定値を送信待ちフォルダー %1 に書き込めませんでした: %2。ログには記録されていますが、配信されません。</translation>
    </message>
    <message>
        <extracomment>string 2915</extracomment>
        <source>Publishing resumed. %1 readings captured meanwhile were logged but not published.</source>
        <comment>2915</comment>
        <translation>配信を再開しました。その間に取得した %1 件の測定値はログに記録されましたが、配信されていません。</translation>
    </message>
    <message>
        <extracomment>string 2916</extracomment>
        <source>No folder for the outbox was found (no home folder). Set OutboxDir in the [PUBLISH] section of the settings. Publishing is off; the log goes on.</source>
        <comment>2916</comment>
        <translation>送信待ちフォルダーの場所が見つかりません (ホームフォルダーがありません)。設定の [PUBLISH] セクションで OutboxDir を指定してください。配信は停止しています。ログは続きます。</translation>
    </message>
    <message>
        <extracomment>string 2917</extracomment>
        <source>no answer within %1 s</source>
        <comment>2917</comment>
        <translation>%1 秒以内に応答がありません</translation>
    </message>
    <message>
        <extracomment>string 2918</extracomment>
        <source>Publishing...</source>
        <comment>2918</comment>
        <translation>パブリッシュ...</translation>
    </message>
    <message>
        <extracomment>string 2919</extracomment>
        <source>Publishing</source>
        <comment>2919</comment>
        <translation>パブリッシュ</translation>
    </message>
    <message>
        <extracomment>string 2920</extracomment>
        <source>Publish every captured reading to the lab's broker</source>
        <comment>2920</comment>
        <translation>取り込んだすべての測定値をラボのブローカーへ送信する</translation>
    </message>
    <message>
        <extracomment>string 2921</extracomment>
        <source>Broker:</source>
        <comment>2921</comment>
        <translation>ブローカー:</translation>
    </message>
    <message>
        <extracomment>string 2922</extracomment>
        <source>mqtt://host:1883 or mqtts://host:8883</source>
        <comment>2922</comment>
        <translation>mqtt://ホスト:1883 または mqtts://ホスト:8883</translation>
    </message>
    <message>
        <extracomment>string 2923</extracomment>
        <source>Bench name:</source>
        <comment>2923</comment>
        <translation>測定台名:</translation>
    </message>
    <message>
        <extracomment>string 2924</extracomment>
        <source>Topic prefix:</source>
        <comment>2924</comment>
        <translation>トピックの接頭辞:</translation>
    </message>
    <message>
        <extracomment>string 2925</extracomment>
        <source>CA file (mqtts):</source>
        <comment>2925</comment>
        <translation>CA ファイル (mqtts):</translation>
    </message>
    <message>
        <extracomment>string 2926</extracomment>
        <source>Client certificate:</source>
        <comment>2926</comment>
        <translation>クライアント証明書:</translation>
    </message>
    <message>
        <extracomment>string 2927</extracomment>
        <source>Client key:</source>
        <comment>2927</comment>
        <translation>クライアント鍵:</translation>
    </message>
    <message>
        <extracomment>string 2928</extracomment>
        <source>User name:</source>
        <comment>2928</comment>
        <translation>ユーザー名:</translation>
    </message>
    <message>
        <extracomment>string 2929</extracomment>
        <source>Password file:</source>
        <comment>2929</comment>
        <translation>パスワードファイル:</translation>
    </message>
    <message>
        <extracomment>string 2930</extracomment>
        <source>Outbox folder:</source>
        <comment>2930</comment>
        <translation>送信待ちフォルダー:</translation>
    </message>
    <message>
        <extracomment>string 2931</extracomment>
        <source>Outbox size:</source>
        <comment>2931</comment>
        <translation>送信待ちの容量:</translation>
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
        <translation>参照...</translation>
    </message>
    <message>
        <extracomment>string 2934</extracomment>
        <source>Test connection</source>
        <comment>2934</comment>
        <translation>接続テスト</translation>
    </message>
    <message>
        <extracomment>string 2935</extracomment>
        <source>Connecting to %1 ...</source>
        <comment>2935</comment>
        <translation>%1 に接続しています...</translation>
    </message>
    <message>
        <extracomment>string 2936</extracomment>
        <source>Readings go to %1</source>
        <comment>2936</comment>
        <translation>測定値の送信先: %1</translation>
    </message>
    <message>
        <extracomment>string 2937</extracomment>
        <source>A client certificate needs its key, and a key its certificate.</source>
        <comment>2937</comment>
        <translation>クライアント証明書には鍵が、鍵には証明書が必要です。</translation>
    </message>
    <message>
        <extracomment>string 2938</extracomment>
        <source>default: %1</source>
        <comment>2938</comment>
        <translation>既定値: %1</translation>
    </message>
    <message>
        <extracomment>string 2939</extracomment>
        <source>Broker: connected</source>
        <comment>2939</comment>
        <translation>ブローカー: 接続済み</translation>
    </message>
    <message>
        <extracomment>string 2940</extracomment>
        <source>Broker: connected, %1 readings waiting</source>
        <comment>2940</comment>
        <translation>ブローカー: 接続済み、%1 件の測定値が送信待ち</translation>
    </message>
    <message>
        <extracomment>string 2941</extracomment>
        <source>Broker: reconnecting, %1 readings waiting</source>
        <comment>2941</comment>
        <translation>ブローカー: 再接続中、%1 件の測定値が送信待ち</translation>
    </message>
    <message>
        <extracomment>string 2942</extracomment>
        <source>Broker: connecting</source>
        <comment>2942</comment>
        <translation>ブローカー: 接続中</translation>
    </message>
    <message>
        <extracomment>string 2943</extracomment>
        <source>Broker: paused, the outbox is full</source>
        <comment>2943</comment>
        <translation>ブローカー: 一時停止、送信待ちがいっぱいです</translation>
    </message>
    <message>
        <extracomment>string 2944</extracomment>
        <source>Broker: not publishing</source>
        <comment>2944</comment>
        <translation>ブローカー: 送信していません</translation>
    </message>
    <message>
        <extracomment>string 2945</extracomment>
        <source>Connected: the broker at %1 accepts this bench.</source>
        <comment>2945</comment>
        <translation>接続しました: %1 のブローカーはこの測定台を受け付けます。</translation>
    </message>
    <message>
        <extracomment>string 2946</extracomment>
        <source>No broker at that address: %1 (%2).</source>
        <comment>2946</comment>
        <translation>そのアドレスにブローカーがありません: %1 (%2)。</translation>
    </message>
    <message>
        <extracomment>string 2947</extracomment>
        <source>Unknown host: %1 (%2).</source>
        <comment>2947</comment>
        <translation>不明なホスト: %1 (%2)。</translation>
    </message>
    <message>
        <extracomment>string 2948</extracomment>
        <source>Refused: wrong user name or password.</source>
        <comment>2948</comment>
        <translation>拒否されました: ユーザー名またはパスワードが違います。</translation>
    </message>
    <message>
        <extracomment>string 2949</extracomment>
        <source>Refused: not authorised (%1).</source>
        <comment>2949</comment>
        <translation>拒否されました: 権限がありません (%1)。</translation>
    </message>
    <message>
        <extracomment>string 2950</extracomment>
        <source>publishes every captured reading to the MQTT broker at URL
(mqtt://host[:port] or mqtts://host[:port]); the log goes on
whatever the broker does</source>
        <comment>2950</comment>
        <translation>取り込んだ測定値をすべて URL の MQTT ブローカーへ送信します
(mqtt://host[:port] または mqtts://host[:port])。ブローカーの状態に
かかわらずログは続きます</translation>
    </message>
    <message>
        <extracomment>string 2951</extracomment>
        <source>the bench's name in the topics (default: host and port name)</source>
        <comment>2951</comment>
        <translation>トピック中の測定台の名前 (既定: ホスト名とポート名)</translation>
    </message>
    <message>
        <extracomment>string 2952</extracomment>
        <source>the topics' first level(s) (default: lyrlogger)</source>
        <comment>2952</comment>
        <translation>トピックの先頭の階層 (既定: lyrlogger)</translation>
    </message>
    <message>
        <extracomment>string 2953</extracomment>
        <source>mqtts: the certificate authority of the broker's certificate</source>
        <comment>2953</comment>
        <translation>mqtts: ブローカーの証明書を発行した認証局</translation>
    </message>
    <message>
        <extracomment>string 2954</extracomment>
        <source>mqtts: the client's own certificate</source>
        <comment>2954</comment>
        <translation>mqtts: クライアント自身の証明書</translation>
    </message>
    <message>
        <extracomment>string 2955</extracomment>
        <source>mqtts: the key of the client's certificate</source>
        <comment>2955</comment>
        <translation>mqtts: クライアント証明書の秘密鍵</translation>
    </message>
    <message>
        <extracomment>string 2956</extracomment>
        <source>the user name at the broker</source>
        <comment>2956</comment>
        <translation>ブローカーでのユーザー名</translation>
    </message>
    <message>
        <extracomment>string 2957</extracomment>
        <source>the file whose first line is the password (mode 600)</source>
        <comment>2957</comment>
        <translation>1 行目がパスワードのファイル (モード 600)</translation>
    </message>
    <message>
        <extracomment>string 2958</extracomment>
        <source>the folder of the readings waiting for the broker
(default: ~/.local/state/LyrLogger/outbox)</source>
        <comment>2958</comment>
        <translation>ブローカーへの送信を待つ測定値のフォルダー
(既定: ~/.local/state/LyrLogger/outbox)</translation>
    </message>
    <message>
        <extracomment>string 2959</extracomment>
        <source>the outbox's limit in megabytes, 1 to 4096 (default: 256)</source>
        <comment>2959</comment>
        <translation>送信待ちの上限 (MB)、1 ～ 4096 (既定: 256)</translation>
    </message>
    <message>
        <extracomment>string 2960</extracomment>
        <source>Published: %1
Waiting:   %2</source>
        <comment>2960</comment>
        <translation>送信済み:  %1
送信待ち:  %2</translation>
    </message>
    <message>
        <extracomment>string 2998</extracomment>
        <source>TLS: the connection failed (%1). Check the broker's certificate, the CA file and the host name.</source>
        <comment>2998</comment>
        <translation>TLS: 接続に失敗しました (%1)。ブローカーの証明書、CA ファイル、ホスト名を確認してください。</translation>
    </message>
    <message>
        <extracomment>string 2999</extracomment>
        <source>TLS: the CA, certificate or key file cannot be used (%1).</source>
        <comment>2999</comment>
        <translation>TLS: CA、証明書、または鍵のファイルを使用できません (%1)。</translation>
    </message>
    <message>
        <extracomment>string 3000</extracomment>
        <source>prints the figures of a saved log as at the end of a run and ends;
no meter is needed</source>
        <comment>3000</comment>
        <translation>保存したログの集計を測定終了時と同じく表示して終了する。
測定器は不要</translation>
    </message>
    <message>
        <extracomment>string 3001</extracomment>
        <source>a lower and an upper limit, either may be left out (1.2:5, 1.2:, :5);
the summary adds the count outside them, Cp and Cpk</source>
        <comment>3001</comment>
        <translation>下限と上限。どちらかは省略できる(1.2:5、1.2:、:5)。
集計に範囲外の数、Cp、Cpkを加える</translation>
    </message>
    <message>
        <extracomment>string 3002</extracomment>
        <source>Outside:  %1
Cp:       %2
Cpk:      %3</source>
        <comment>3002</comment>
        <translation>範囲外:    %1
Cp:        %2
Cpk:       %3</translation>
    </message>
    <message>
        <extracomment>string 3003</extracomment>
        <source>The log cannot be read: %1</source>
        <comment>3003</comment>
        <translation>ログを読めません: %1</translation>
    </message>
    <message>
        <extracomment>string 3004</extracomment>
        <source>%1 is no log of LyrLogger or lyrlog: none of its first lines reads as a line of one.</source>
        <comment>3004</comment>
        <translation>%1 はLyrLoggerまたはlyrlogのログではありません。最初の行のどれもログの行として読めません。</translation>
    </message>
    <message>
        <extracomment>string 3005</extracomment>
        <source>%1 of the %2 lines could not be read and are not in the figures. The first:</source>
        <comment>3005</comment>
        <translation>全%2行のうち%1行を読めず、集計に含めていません。最初の行:</translation>
    </message>
    <message>
        <extracomment>string 3006</extracomment>
        <source>line %1: %2</source>
        <comment>3006</comment>
        <translation>%1行目: %2</translation>
    </message>
    <message>
        <extracomment>string 3007</extracomment>
        <source>The lines can be read in more than one way. Read as: %1. Also possible: %2. Give --columns, --separator and --decimal to choose.</source>
        <comment>3007</comment>
        <translation>行を複数の形式で読めます。読んだ形式: %1。ほかに可能な形式: %2。選ぶには --columns、--separator、--decimal を指定してください。</translation>
    </message>
    <message>
        <extracomment>string 3009</extracomment>
        <source>there is no such file</source>
        <comment>3009</comment>
        <translation>そのようなファイルはありません</translation>
    </message>
    <message>
        <extracomment>string 3050</extracomment>
        <source>Lower limit:</source>
        <comment>3050</comment>
        <translation>下限:</translation>
    </message>
    <message>
        <extracomment>string 3051</extracomment>
        <source>Upper limit:</source>
        <comment>3051</comment>
        <translation>上限:</translation>
    </message>
    <message>
        <extracomment>string 3052</extracomment>
        <source>Bins:</source>
        <comment>3052</comment>
        <translation>階級数:</translation>
    </message>
    <message>
        <extracomment>string 3053</extracomment>
        <source>Auto</source>
        <comment>3053</comment>
        <translation>自動</translation>
    </message>
    <message>
        <extracomment>string 3054</extracomment>
        <source>Outside limits:</source>
        <comment>3054</comment>
        <translation>範囲外:</translation>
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
        <translation>「%1」は数値ではありません。限界値は 1.5E-03 のような数値で入力するか、限界値なしの場合は空欄にしてください。</translation>
    </message>
    <message>
        <extracomment>string 3058</extracomment>
        <source>The lower limit lies above the upper limit. Neither is used until the lower is at most the upper.</source>
        <comment>3058</comment>
        <translation>下限が上限を超えています。下限が上限以下になるまで、どちらの限界値も使われません。</translation>
    </message>
    <message>
        <extracomment>string 3059</extracomment>
        <source>about %1</source>
        <comment>3059</comment>
        <translation>約 %1</translation>
    </message>
    <message>
        <extracomment>string 3060</extracomment>
        <source>Readings</source>
        <comment>3060</comment>
        <translation>測定数</translation>
    </message>
    <message>
        <extracomment>string 3061</extracomment>
        <source>Limits</source>
        <comment>3061</comment>
        <translation>限界値</translation>
    </message>
    <message>
        <extracomment>string 3062</extracomment>
        <source>Histogram</source>
        <comment>3062</comment>
        <translation>ヒストグラム</translation>
    </message>
    <message>
        <extracomment>string 3063</extracomment>
        <source>How many captured values fall in each bin, coloured by judgement; the limits are drawn as lines</source>
        <comment>3063</comment>
        <translation>各階級に入る取り込み値の数(判定別に色分け)。限界値は線で表示</translation>
    </message>
    <message>
        <extracomment>string 3064</extracomment>
        <source>Captured values below this number count as outside; empty for no lower limit</source>
        <comment>3064</comment>
        <translation>この値より小さい取り込み値は範囲外として数えます。空欄で下限なし</translation>
    </message>
    <message>
        <extracomment>string 3065</extracomment>
        <source>Captured values above this number count as outside; empty for no upper limit</source>
        <comment>3065</comment>
        <translation>この値より大きい取り込み値は範囲外として数えます。空欄で上限なし</translation>
    </message>
    <message>
        <extracomment>string 3066</extracomment>
        <source>The number of the histogram's bins; Auto chooses it from the values</source>
        <comment>3066</comment>
        <translation>ヒストグラムの階級数。自動では値から決めます</translation>
    </message>
    <message>
        <extracomment>string 3067</extracomment>
        <source>Save Report...</source>
        <comment>3067</comment>
        <translation>レポートを保存...</translation>
    </message>
    <message>
        <extracomment>string 3068</extracomment>
        <source>PDF document (*.pdf)</source>
        <comment>3068</comment>
        <translation>PDF 文書 (*.pdf)</translation>
    </message>
    <message>
        <extracomment>string 3069</extracomment>
        <source>The report could not be saved.</source>
        <comment>3069</comment>
        <translation>レポートを保存できませんでした。</translation>
    </message>
    <message>
        <extracomment>string 3070</extracomment>
        <source>Writes a PDF of the run: meter, times, statistics, trend, histogram, limits and capability</source>
        <comment>3070</comment>
        <translation>測定の PDF を書き出します: 測定器、時刻、統計、トレンド、ヒストグラム、限界値と工程能力</translation>
    </message>
    <message>
        <extracomment>string 3071</extracomment>
        <source>Run report</source>
        <comment>3071</comment>
        <translation>測定レポート</translation>
    </message>
    <message>
        <extracomment>string 3072</extracomment>
        <source>Meter:</source>
        <comment>3072</comment>
        <translation>測定器:</translation>
    </message>
    <message>
        <extracomment>string 3073</extracomment>
        <source>Port:</source>
        <comment>3073</comment>
        <translation>ポート:</translation>
    </message>
    <message>
        <extracomment>string 3074</extracomment>
        <source>Start:</source>
        <comment>3074</comment>
        <translation>開始:</translation>
    </message>
    <message>
        <extracomment>string 3075</extracomment>
        <source>End:</source>
        <comment>3075</comment>
        <translation>終了:</translation>
    </message>
    <message>
        <extracomment>string 3076</extracomment>
        <source>Capture mode:</source>
        <comment>3076</comment>
        <translation>取り込み方法:</translation>
    </message>
    <message>
        <extracomment>string 3077</extracomment>
        <source>Interval:</source>
        <comment>3077</comment>
        <translation>間隔:</translation>
    </message>
    <message>
        <extracomment>string 3078</extracomment>
        <source>Count:</source>
        <comment>3078</comment>
        <translation>回数:</translation>
    </message>
    <message>
        <extracomment>string 3079</extracomment>
        <source>Log file:</source>
        <comment>3079</comment>
        <translation>ログファイル:</translation>
    </message>
    <message>
        <extracomment>string 3080</extracomment>
        <source>Limits:</source>
        <comment>3080</comment>
        <translation>限界値:</translation>
    </message>
    <message>
        <extracomment>string 3081</extracomment>
        <source>%1 s</source>
        <comment>3081</comment>
        <translation>%1 秒</translation>
    </message>
    <message>
        <extracomment>string 3082</extracomment>
        <source>none</source>
        <comment>3082</comment>
        <translation>なし</translation>
    </message>
    <message>
        <extracomment>string 3083</extracomment>
        <source>lower %1, upper %2</source>
        <comment>3083</comment>
        <translation>下限 %1、上限 %2</translation>
    </message>
    <message>
        <extracomment>string 3084</extracomment>
        <source>Limits and capability</source>
        <comment>3084</comment>
        <translation>限界値と工程能力</translation>
    </message>
    <message>
        <extracomment>string 3085</extracomment>
        <source>Made by LyrLogger %1 on %2</source>
        <comment>3085</comment>
        <translation>LyrLogger %1 で %2 に作成</translation>
    </message>
    <message>
        <extracomment>string 3090</extracomment>
        <source>Reviewed from a saved log</source>
        <comment>3090</comment>
        <translation>保存済みログから表示</translation>
    </message>
    <message>
        <extracomment>string 3091</extracomment>
        <source>Open Log...</source>
        <comment>3091</comment>
        <translation>ログを開く...</translation>
    </message>
    <message>
        <extracomment>string 3092</extracomment>
        <source>Opens a saved log to review its readings; a file dropped on the window does the same</source>
        <comment>3092</comment>
        <translation>保存済みのログを開いて測定値を見直します。ウィンドウにファイルをドロップしても開けます</translation>
    </message>
    <message>
        <extracomment>string 3093</extracomment>
        <source>Logs (*.csv *.txt *.dat);;All files (*)</source>
        <comment>3093</comment>
        <translation>ログ (*.csv *.txt *.dat);;すべてのファイル (*)</translation>
    </message>
    <message>
        <extracomment>string 3094</extracomment>
        <source>Reading %1...</source>
        <comment>3094</comment>
        <translation>%1 を読み込み中...</translation>
    </message>
    <message>
        <extracomment>string 3095</extracomment>
        <source>Readings - %1 (reviewed)</source>
        <comment>3095</comment>
        <translation>測定値 - %1 (保存済み)</translation>
    </message>
    <message>
        <extracomment>string 3096</extracomment>
        <source>Reviewing the saved log %1. Start a run to see live readings again.</source>
        <comment>3096</comment>
        <translation>保存済みログ %1 を表示しています。測定を開始すると、再び現在の測定値が表示されます。</translation>
    </message>
    <message>
        <extracomment>string 3097</extracomment>
        <source>%1 lines of %2 could not be read and are left out:</source>
        <comment>3097</comment>
        <translation>%2 行中 %1 行が読めなかったため除外しました:</translation>
    </message>
    <message>
        <extracomment>string 3098</extracomment>
        <source>line %1: %2</source>
        <comment>3098</comment>
        <translation>%1 行目: %2</translation>
    </message>
    <message>
        <extracomment>string 3099</extracomment>
        <source>%1 is not a log of LyrLogger or lyrlog: none of its first lines reads as one.</source>
        <comment>3099</comment>
        <translation>%1 は LyrLogger または lyrlog のログではありません: 先頭の行がログとして読めません。</translation>
    </message>
    <message>
        <extracomment>string 3100</extracomment>
        <source>%1 cannot be opened.</source>
        <comment>3100</comment>
        <translation>%1 を開けません。</translation>
    </message>
    <message>
        <extracomment>string 3101</extracomment>
        <source>Opening the log was cancelled.</source>
        <comment>3101</comment>
        <translation>ログを開くのを中止しました。</translation>
    </message>
    <message>
        <extracomment>string 3102</extracomment>
        <source>Columns of the log</source>
        <comment>3102</comment>
        <translation>ログの列</translation>
    </message>
    <message>
        <extracomment>string 3103</extracomment>
        <source>The columns of this log can be read in more than one way. Choose how its lines are laid out:</source>
        <comment>3103</comment>
        <translation>このログの列は複数の読み方ができます。行の構成を選んでください:</translation>
    </message>
    <message>
        <extracomment>string 3104</extracomment>
        <source>Columns:</source>
        <comment>3104</comment>
        <translation>列:</translation>
    </message>
    <message>
        <extracomment>string 3107</extracomment>
        <source>Date</source>
        <comment>3107</comment>
        <translation>日付</translation>
    </message>
    <message>
        <extracomment>string 3108</extracomment>
        <source>Time of day</source>
        <comment>3108</comment>
        <translation>時刻</translation>
    </message>
    <message>
        <extracomment>string 3109</extracomment>
        <source>comma</source>
        <comment>3109</comment>
        <translation>カンマ</translation>
    </message>
    <message>
        <extracomment>string 3110</extracomment>
        <source>semicolon</source>
        <comment>3110</comment>
        <translation>セミコロン</translation>
    </message>
    <message>
        <extracomment>string 3111</extracomment>
        <source>tab</source>
        <comment>3111</comment>
        <translation>タブ</translation>
    </message>
    <message>
        <extracomment>string 3112</extracomment>
        <source>space</source>
        <comment>3112</comment>
        <translation>スペース</translation>
    </message>
    <message>
        <extracomment>string 3113</extracomment>
        <source>point</source>
        <comment>3113</comment>
        <translation>ピリオド</translation>
    </message>
    <message>
        <extracomment>string 3114</extracomment>
        <source>%1; separator: %2; decimal mark: %3</source>
        <comment>3114</comment>
        <translation>%1、区切り文字: %2、小数点: %3</translation>
    </message>
    <message>
        <extracomment>string 3115</extracomment>
        <source>A log is being opened. Cancel it first, or wait until it is read.</source>
        <comment>3115</comment>
        <translation>ログを開いているところです。先に中止するか、読み終わるまでお待ちください。</translation>
    </message>
    <message>
        <extracomment>string 3150</extracomment>
        <source>Lab</source>
        <comment>3150</comment>
        <translation>ラボ</translation>
    </message>
    <message>
        <extracomment>string 3151</extracomment>
        <source>Lab</source>
        <comment>3151</comment>
        <translation>ラボ</translation>
    </message>
    <message>
        <extracomment>string 3152</extracomment>
        <source>Bench</source>
        <comment>3152</comment>
        <translation>測定台</translation>
    </message>
    <message>
        <extracomment>string 3153</extracomment>
        <source>Model</source>
        <comment>3153</comment>
        <translation>機種</translation>
    </message>
    <message>
        <extracomment>string 3154</extracomment>
        <source>Serial</source>
        <comment>3154</comment>
        <translation>シリアル</translation>
    </message>
    <message>
        <extracomment>string 3155</extracomment>
        <source>State</source>
        <comment>3155</comment>
        <translation>状態</translation>
    </message>
    <message>
        <extracomment>string 3156</extracomment>
        <source>Reading</source>
        <comment>3156</comment>
        <translation>測定値</translation>
    </message>
    <message>
        <extracomment>string 3157</extracomment>
        <source>Judgement</source>
        <comment>3157</comment>
        <translation>判定</translation>
    </message>
    <message>
        <extracomment>string 3158</extracomment>
        <source>Readings</source>
        <comment>3158</comment>
        <translation>測定数</translation>
    </message>
    <message>
        <extracomment>string 3159</extracomment>
        <source>Yield</source>
        <comment>3159</comment>
        <translation>良品率</translation>
    </message>
    <message>
        <extracomment>string 3160</extracomment>
        <source>Readings/s</source>
        <comment>3160</comment>
        <translation>測定数/秒</translation>
    </message>
    <message>
        <extracomment>string 3161</extracomment>
        <source>Last heard</source>
        <comment>3161</comment>
        <translation>最終受信</translation>
    </message>
    <message>
        <extracomment>string 3162</extracomment>
        <source>Run error</source>
        <comment>3162</comment>
        <translation>測定エラー</translation>
    </message>
    <message>
        <extracomment>string 3163</extracomment>
        <source>Running</source>
        <comment>3163</comment>
        <translation>測定中</translation>
    </message>
    <message>
        <extracomment>string 3164</extracomment>
        <source>Waiting for the meter</source>
        <comment>3164</comment>
        <translation>測定器待ち</translation>
    </message>
    <message>
        <extracomment>string 3165</extracomment>
        <source>Idle</source>
        <comment>3165</comment>
        <translation>待機中</translation>
    </message>
    <message>
        <extracomment>string 3166</extracomment>
        <source>Offline</source>
        <comment>3166</comment>
        <translation>オフライン</translation>
    </message>
    <message>
        <extracomment>string 3167</extracomment>
        <source>Offline for %1</source>
        <comment>3167</comment>
        <translation>オフライン（%1）</translation>
    </message>
    <message>
        <extracomment>string 3168</extracomment>
        <source>Another meter</source>
        <comment>3168</comment>
        <translation>別の測定器</translation>
    </message>
    <message>
        <extracomment>string 3169</extracomment>
        <source>Save failed</source>
        <comment>3169</comment>
        <translation>保存失敗</translation>
    </message>
    <message>
        <extracomment>string 3170</extracomment>
        <source>Start failed</source>
        <comment>3170</comment>
        <translation>開始失敗</translation>
    </message>
    <message>
        <extracomment>string 3171</extracomment>
        <source>%1 s</source>
        <comment>3171</comment>
        <translation>%1 秒</translation>
    </message>
    <message>
        <extracomment>string 3172</extracomment>
        <source>%1 min %2 s</source>
        <comment>3172</comment>
        <translation>%1 分 %2 秒</translation>
    </message>
    <message>
        <extracomment>string 3173</extracomment>
        <source>%1 h %2 min</source>
        <comment>3173</comment>
        <translation>%1 時間 %2 分</translation>
    </message>
    <message>
        <extracomment>string 3174</extracomment>
        <source>%1 d %2 h</source>
        <comment>3174</comment>
        <translation>%1 日 %2 時間</translation>
    </message>
    <message>
        <extracomment>string 3175</extracomment>
        <source>Broker %1: connecting</source>
        <comment>3175</comment>
        <translation>ブローカー %1: 接続中</translation>
    </message>
    <message>
        <extracomment>string 3176</extracomment>
        <source>Broker %1: connected</source>
        <comment>3176</comment>
        <translation>ブローカー %1: 接続済み</translation>
    </message>
    <message>
        <extracomment>string 3177</extracomment>
        <source>Broker %1: away (%2); trying again</source>
        <comment>3177</comment>
        <translation>ブローカー %1: 切断（%2）、再接続を試行中</translation>
    </message>
    <message>
        <extracomment>string 3178</extracomment>
        <source>Benches: %1 | Messages ignored: %2</source>
        <comment>3178</comment>
        <translation>測定台: %1 | 無視したメッセージ: %2</translation>
    </message>
    <message>
        <extracomment>string 3179</extracomment>
        <source>%1 is not a broker address (mqtt://host[:port] or mqtts://host[:port]).</source>
        <comment>3179</comment>
        <translation>%1 はブローカーのアドレスではありません（mqtt://host[:port] または mqtts://host[:port]）。</translation>
    </message>
    <message>
        <extracomment>string 3180</extracomment>
        <source>The password file %1 cannot be used: %2</source>
        <comment>3180</comment>
        <translation>パスワードファイル %1 は使用できません: %2</translation>
    </message>
    <message>
        <extracomment>string 3181</extracomment>
        <source>others may read it (mode %1; chmod 600)</source>
        <comment>3181</comment>
        <translation>他のユーザーが読み取れます（モード %1、chmod 600）</translation>
    </message>
    <message>
        <extracomment>string 3182</extracomment>
        <source>it is not a regular file</source>
        <comment>3182</comment>
        <translation>通常のファイルではありません</translation>
    </message>
    <message>
        <extracomment>string 3183</extracomment>
        <source>Readings of %1</source>
        <comment>3183</comment>
        <translation>%1 の測定値</translation>
    </message>
    <message>
        <extracomment>string 3184</extracomment>
        <source>Benches of the lab</source>
        <comment>3184</comment>
        <translation>ラボの測定台</translation>
    </message>
    <message>
        <extracomment>string 3185</extracomment>
        <source>Every bench that publishes to the broker; Enter or a double-click opens its readings</source>
        <comment>3185</comment>
        <translation>ブローカーに送信しているすべての測定台。Enter キーまたはダブルクリックで測定値を開きます</translation>
    </message>
    <message>
        <extracomment>string 3186</extracomment>
        <source>shows every bench that publishes to the MQTT broker at URL as a
table, refreshed in place on a terminal; needs no meter</source>
        <comment>3186</comment>
        <translation>URL の MQTT ブローカーに送信するすべての測定台を表として表示します
（端末ではその場で更新）。測定器は不要です</translation>
    </message>
    <message>
        <extracomment>string 3187</extracomment>
        <source>Broker %1 cannot be reached: %2</source>
        <comment>3187</comment>
        <translation>ブローカー %1 に接続できません: %2</translation>
    </message>
    <message>
        <extracomment>string 3188</extracomment>
        <source>Lab Window</source>
        <comment>3188</comment>
        <translation>ラボ一覧</translation>
    </message>
    <message>
        <extracomment>string 3220</extracomment>
        <source>it is a symbolic link, which the outbox never follows</source>
        <comment>3220</comment>
        <translation>シンボリックリンクです。送信待ちフォルダーはリンクをたどりません</translation>
    </message>
    <message>
        <extracomment>string 3221</extracomment>
        <source>it belongs to another user</source>
        <comment>3221</comment>
        <translation>別のユーザーが所有しています</translation>
    </message>
    <message>
        <extracomment>string 3222</extracomment>
        <source>others may write to it (permissions %1); make it yours alone (chmod go-w)</source>
        <comment>3222</comment>
        <translation>他のユーザーが書き込めます (権限 %1)。自分だけが書き込めるようにしてください (chmod go-w)</translation>
    </message>
    <message>
        <extracomment>string 3223</extracomment>
        <source>it is not a folder</source>
        <comment>3223</comment>
        <translation>フォルダーではありません</translation>
    </message>
    <message>
        <extracomment>string 3224</extracomment>
        <source>The outbox %1 is full: the system allows its files no more than %2 bytes. Publishing is paused: new readings are logged but not published until the broker has taken the waiting ones.</source>
        <comment>3224</comment>
        <translation>送信待ちフォルダー %1 がいっぱいです: システムが許すファイルの大きさは %2 バイトまでです。配信を一時停止します: 新しい測定値はログに記録されますが、ブローカーが待機中のものを受け取るまで配信されません。</translation>
    </message>
    <message>
        <extracomment>string 3225</extracomment>
        <source>The cursor of the outbox %1 named a reading beyond every one it holds: its %2 readings are published again (consumers keep the first copy of each).</source>
        <comment>3225</comment>
        <translation>送信待ちフォルダー %1 のカーソルが、保持しているどの測定値よりも後を指していました: その %2 件の測定値を再度配信します (受信側はそれぞれ最初に届いたものを残します)。</translation>
    </message>
    <message>
        <extracomment>string 3226</extracomment>
        <source>%1 readings captured by an earlier run on this bench were logged but never published (its outbox was full or could not be written).</source>
        <comment>3226</comment>
        <translation>この測定台の以前の測定で取り込んだ %1 件の測定値は、ログには記録されましたが配信されていません (送信待ちフォルダーがいっぱいだったか、書き込めませんでした)。</translation>
    </message>
    <message>
        <extracomment>string 3227</extracomment>
        <source>%1 readings of the meter %2 waited in the outbox %3, which no logger uses: they are published with this run's.</source>
        <comment>3227</comment>
        <translation>測定器 %2 の測定値 %1 件が、どのロガーも使っていない送信待ちフォルダー %3 に残っていました: この測定の測定値と一緒に配信します。</translation>
    </message>
    <message>
        <extracomment>string 3228</extracomment>
        <source>%1 readings of the meter %2 still wait in the outbox %3, which no logger uses: this bench's outbox could not take them.</source>
        <comment>3228</comment>
        <translation>測定器 %2 の測定値 %1 件が、どのロガーも使っていない送信待ちフォルダー %3 にまだ残っています: この測定台の送信待ちフォルダーに移せませんでした。</translation>
    </message>
    <message>
        <extracomment>string 3229</extracomment>
        <source>Not published: %1</source>
        <comment>3229</comment>
        <translation>未送信:    %1</translation>
    </message>
    <message>
        <extracomment>string 3230</extracomment>
        <source>Not published: %1 (and %2 of an earlier run)</source>
        <comment>3230</comment>
        <translation>未送信:    %1 (ほかに以前の測定の %2 件)</translation>
    </message>
    <message>
        <extracomment>string 3231</extracomment>
        <source>unknown (the outbox is not open)</source>
        <comment>3231</comment>
        <translation>不明 (送信待ちフォルダーが開いていません)</translation>
    </message>
    <message>
        <extracomment>string 3240</extracomment>
        <source>Received</source>
        <comment>3240</comment>
        <translation>受信数</translation>
    </message>
    <message>
        <extracomment>string 3241</extracomment>
        <source>Run end</source>
        <comment>3241</comment>
        <translation>測定終了</translation>
    </message>
    <message>
        <extracomment>string 3242</extracomment>
        <source>%1 (%2 missed)</source>
        <comment>3242</comment>
        <translation>%1（欠落 %2）</translation>
    </message>
    <message>
        <extracomment>string 3243</extracomment>
        <source>Idle for %1</source>
        <comment>3243</comment>
        <translation>待機中（%1）</translation>
    </message>
    <message>
        <extracomment>string 3244</extracomment>
        <source>Completed</source>
        <comment>3244</comment>
        <translation>完了</translation>
    </message>
    <message>
        <extracomment>string 3245</extracomment>
        <source>Stopped</source>
        <comment>3245</comment>
        <translation>停止</translation>
    </message>
    <message>
        <extracomment>string 3246</extracomment>
        <source>Ended with an error</source>
        <comment>3246</comment>
        <translation>エラーで終了</translation>
    </message>
    <message>
        <extracomment>string 3247</extracomment>
        <source>Broken off</source>
        <comment>3247</comment>
        <translation>中断</translation>
    </message>
    <message>
        <extracomment>string 3248</extracomment>
        <source>%1, %2 ago</source>
        <comment>3248</comment>
        <translation>%1（%2 前）</translation>
    </message>
    <message>
        <extracomment>string 3249</extracomment>
        <source>Two sources</source>
        <comment>3249</comment>
        <translation>送信元が二つ</translation>
    </message>
    <message>
        <extracomment>string 3250</extracomment>
        <source> | Benches over the limit of %1 ignored: %2</source>
        <comment>3250</comment>
        <translation> | 上限 %1 を超えて無視した測定台: %2</translation>
    </message>
    <message>
        <extracomment>string 3251</extracomment>
        <source>Host: %1</source>
        <comment>3251</comment>
        <translation>ホスト: %1</translation>
    </message>
    <message>
        <extracomment>string 3252</extracomment>
        <source>Port: %1</source>
        <comment>3252</comment>
        <translation>ポート: %1</translation>
    </message>
    <message>
        <extracomment>string 3253</extracomment>
        <source>Log: %1</source>
        <comment>3253</comment>
        <translation>ログ: %1</translation>
    </message>
    <message>
        <extracomment>string 3254</extracomment>
        <source>Run: %1</source>
        <comment>3254</comment>
        <translation>測定: %1</translation>
    </message>
    <message>
        <extracomment>string 3255</extracomment>
        <source>Messages of a second source (another run or meter) came on this bench's topics, the last %1 ago: another logger with the same bench name, or forged messages. The Lab shows the bench's own.</source>
        <comment>3255</comment>
        <translation>この測定台のトピックに別の送信元（別の測定または別の測定器）のメッセージが届きました（最後は %1 前）。同じ測定台名の別のロガーか、偽のメッセージです。ラボ一覧にはこの測定台自身のものを表示します。</translation>
    </message>
    <message>
        <extracomment>string 3256</extracomment>
        <source>Received by the Lab: %1 readings of this run, %2 missed between them, of %3 captured. The yield is that of the readings received.</source>
        <comment>3256</comment>
        <translation>ラボ一覧が受信した数: この測定の測定値 %1 件、その間の欠落 %2 件（取得数 %3 件中）。良品率は受信した測定値のものです。</translation>
    </message>
    <message>
        <extracomment>string 3257</extracomment>
        <source>Remove Bench</source>
        <comment>3257</comment>
        <translation>測定台を削除</translation>
    </message>
    <message>
        <extracomment>string 3258</extracomment>
        <source>Removes the selected bench from the table (Delete); it comes back with its next message.</source>
        <comment>3258</comment>
        <translation>選択した測定台を表から削除します（Delete）。次のメッセージが届くと再び表示されます。</translation>
    </message>
    <message>
        <extracomment>string 3280</extracomment>
        <source>Broker: connected, 1 reading waiting</source>
        <comment>3280</comment>
        <translation>ブローカー: 接続済み、1 件の測定値が送信待ち</translation>
    </message>
    <message>
        <extracomment>string 3281</extracomment>
        <source>Broker: reconnecting, 1 reading waiting</source>
        <comment>3281</comment>
        <translation>ブローカー: 再接続中、1 件の測定値が送信待ち</translation>
    </message>
    <message>
        <extracomment>string 3282</extracomment>
        <source>Broker: unknown host</source>
        <comment>3282</comment>
        <translation>ブローカー: ホストが不明</translation>
    </message>
    <message>
        <extracomment>string 3283</extracomment>
        <source>Broker: no answer</source>
        <comment>3283</comment>
        <translation>ブローカー: 応答なし</translation>
    </message>
    <message>
        <extracomment>string 3284</extracomment>
        <source>Broker: login refused</source>
        <comment>3284</comment>
        <translation>ブローカー: ログイン拒否</translation>
    </message>
    <message>
        <extracomment>string 3285</extracomment>
        <source>Broker: connection refused</source>
        <comment>3285</comment>
        <translation>ブローカー: 接続拒否</translation>
    </message>
    <message>
        <extracomment>string 3286</extracomment>
        <source>Broker: TLS failed</source>
        <comment>3286</comment>
        <translation>ブローカー: TLS 失敗</translation>
    </message>
    <message>
        <extracomment>string 3287</extracomment>
        <source>Broker: TLS files unusable</source>
        <comment>3287</comment>
        <translation>ブローカー: TLS ファイルが使用不可</translation>
    </message>
    <message>
        <extracomment>string 3288</extracomment>
        <source>%2, %1 readings waiting</source>
        <comment>3288</comment>
        <translation>%2、%1 件の測定値が送信待ち</translation>
    </message>
    <message>
        <extracomment>string 3289</extracomment>
        <source>%1, 1 reading waiting</source>
        <comment>3289</comment>
        <translation>%1、1 件の測定値が送信待ち</translation>
    </message>
    <message>
        <extracomment>string 3290</extracomment>
        <source>The outbox folder %1 cannot be used: %2.</source>
        <comment>3290</comment>
        <translation>送信待ちフォルダー %1 は使用できません: %2。</translation>
    </message>
    <message>
        <extracomment>string 3291</extracomment>
        <source>A password file needs a user name: without one the broker is asked without a login and the file is not read.</source>
        <comment>3291</comment>
        <translation>パスワードファイルにはユーザー名が必要です。ユーザー名がないとブローカーにはログインなしで接続し、ファイルは読まれません。</translation>
    </message>
    <message>
        <extracomment>string 3292</extracomment>
        <source>invalid value '%2' for %1: the lower limit must not be above the upper limit</source>
        <comment>3292</comment>
        <translation>%1 の値 '%2' は無効です: 下限は上限より大きくできません</translation>
    </message>
    <message>
        <extracomment>string 3320</extracomment>
        <source>the broker's certificate "%1" expired on %2</source>
        <comment>3320</comment>
        <translation>ブローカーの証明書「%1」は %2 に期限切れになりました</translation>
    </message>
    <message>
        <extracomment>string 3321</extracomment>
        <source>the broker's certificate "%1" is valid only from %2 on; check this computer's clock</source>
        <comment>3321</comment>
        <translation>ブローカーの証明書「%1」は %2 以降にのみ有効です。このコンピューターの時計を確認してください</translation>
    </message>
    <message>
        <extracomment>string 3322</extracomment>
        <source>the broker's certificate is made out for %1, not for %2</source>
        <comment>3322</comment>
        <translation>ブローカーの証明書は %1 に対して発行されたもので、%2 に対してではありません</translation>
    </message>
    <message>
        <extracomment>string 3323</extracomment>
        <source>the broker's certificate was issued by "%1", an authority not trusted here (not the CA file's)</source>
        <comment>3323</comment>
        <translation>ブローカーの証明書の発行元「%1」は、ここでは信頼されていない認証局です (CA ファイルの認証局ではありません)</translation>
    </message>
    <message>
        <extracomment>string 3324</extracomment>
        <source>the broker's certificate "%1" is self-signed: no trusted authority vouches for it</source>
        <comment>3324</comment>
        <translation>ブローカーの証明書「%1」は自己署名です。信頼された認証局による保証がありません</translation>
    </message>
    <message>
        <extracomment>string 3325</extracomment>
        <source>the broker's certificate "%1" was refused: %2</source>
        <comment>3325</comment>
        <translation>ブローカーの証明書「%1」は拒否されました: %2</translation>
    </message>
    <message>
        <extracomment>string 3326</extracomment>
        <source>%1 connects without TLS, yet a CA, certificate or key file is set. Write mqtts:// to use them, or clear them. Publishing is off; the log goes on.</source>
        <comment>3326</comment>
        <translation>%1 は TLS なしで接続しますが、CA、証明書または鍵のファイルが設定されています。使うには mqtts:// と書くか、ファイルの設定を消してください。公開はオフです。記録は続きます。</translation>
    </message>
    <message>
        <extracomment>string 3327</extracomment>
        <source>mqtt:// connects without TLS; the CA, certificate and key files need mqtts://</source>
        <comment>3327</comment>
        <translation>mqtt:// は TLS なしで接続します。CA、証明書、鍵のファイルには mqtts:// が必要です</translation>
    </message>
    <message>
        <extracomment>string 3328</extracomment>
        <source>the broker stopped answering: no reply to the keep-alive within %1 s</source>
        <comment>3328</comment>
        <translation>ブローカーが応答しなくなりました: %1 秒以内にキープアライブへの応答がありません</translation>
    </message>
    <message>
        <extracomment>string 3340</extracomment>
        <source>The lower limit lies above the upper limit: this pair is refused.</source>
        <comment>3340</comment>
        <translation>下限が上限を超えています。この組み合わせは使われません。</translation>
    </message>
    <message>
        <extracomment>string 3341</extracomment>
        <source>Limits in use: lower %1, upper %2.</source>
        <comment>3341</comment>
        <translation>使用中の限界値: 下限 %1、上限 %2。</translation>
    </message>
    <message>
        <extracomment>string 3342</extracomment>
        <source>Limits: from the settings, for live runs</source>
        <comment>3342</comment>
        <translation>限界値: 設定の値 (現在の測定用)</translation>
    </message>
    <message>
        <extracomment>string 3343</extracomment>
        <source>Limits: this review only (live runs keep lower %1, upper %2)</source>
        <comment>3343</comment>
        <translation>限界値: この保存済みログ専用 (現在の測定は下限 %1、上限 %2 のまま)</translation>
    </message>
    <message>
        <extracomment>string 3360</extracomment>
        <source>There is no display for the window: neither DISPLAY nor WAYLAND_DISPLAY is set. Start LyrLogger on the desktop or over "ssh -X", or log the meter without a window with lyrlog (lyrlog --help).</source>
        <comment>3360</comment>
        <translation>ウィンドウを表示するディスプレイがありません: DISPLAY も WAYLAND_DISPLAY も設定されていません。LyrLoggerはデスクトップ上か「ssh -X」経由で起動してください。ウィンドウなしで測定器を記録するにはlyrlogを使います（lyrlog --help）。</translation>
    </message>
    <message>
        <extracomment>string 3380</extracomment>
        <source>%2, %1 readings not published</source>
        <comment>3380</comment>
        <translation>%2、%1 件の測定値が未送信</translation>
    </message>
    <message>
        <extracomment>string 3381</extracomment>
        <source>%1, 1 reading not published</source>
        <comment>3381</comment>
        <translation>%1、1 件の測定値が未送信</translation>
    </message>
    <message>
        <extracomment>string 3382</extracomment>
        <source>--passwd-file needs a user name: give --user NAME as well, or User in [PUBLISH] of the settings file</source>
        <comment>3382</comment>
        <translation>--passwd-file にはユーザー名が必要です。--user NAME も指定するか、設定ファイルの [PUBLISH] に User を書いてください</translation>
    </message>
    <message>
        <extracomment>string 3430</extracomment>
        <source>prints the program's version</source>
        <comment>3430</comment>
        <translation>プログラムのバージョンを表示する</translation>
    </message>
    <message>
        <extracomment>string 3431</extracomment>
        <source>option '%1' may be given only once</source>
        <comment>3431</comment>
        <translation>オプション '%1' は一度しか指定できません</translation>
    </message>
    <message>
        <extracomment>string 3520</extracomment>
        <source>The outbox %1 is full while it waits for the store: the %2 oldest readings the broker has taken but no store has confirmed yet were dropped from it (the broker keeps them for the store).</source>
        <comment>3520</comment>
        <translation>ストアの確認を待つ間に送信待ちフォルダー %1 がいっぱいになりました: ブローカーが受け取ったもののまだどのストアも確認していない測定値のうち、古いもの %2 件を削除しました (ブローカーがストアのために保持しています)。</translation>
    </message>
    <message>
        <extracomment>string 3521</extracomment>
        <source>A store of the lab started anew: the %1 readings it had not confirmed are published again.</source>
        <comment>3521</comment>
        <translation>ラボのストアが新たに起動しました: 確認されていなかった測定値 %1 件を再度配信します。</translation>
    </message>
    <message>
        <extracomment>string 61712</extracomment>
        <source>Please enter an integer.</source>
        <comment>61712</comment>
        <translation>整数を入力してください。</translation>
    </message>
    <message>
        <extracomment>string 61713</extracomment>
        <source>Please enter a number.</source>
        <comment>61713</comment>
        <translation>数値を入力してください。</translation>
    </message>
    <message>
        <extracomment>string 61714</extracomment>
        <source>Please enter an integer between %1 and %2.</source>
        <comment>61714</comment>
        <translation>%1から%2までの整数を入力してください。</translation>
    </message>
    <message>
        <extracomment>string 61719</extracomment>
        <source>Please enter a positive integer.</source>
        <comment>61719</comment>
        <translation>正の整数を入力してください。</translation>
    </message>
</context>
<context>
    <name>DialogTemplate</name>
    <message>
        <extracomment>dialog 100</extracomment>
        <source>Version Information</source>
        <translation>バージョン情報</translation>
    </message>
    <message>
        <extracomment>dialog 100</extracomment>
        <source>LyrLogger Version</source>
        <translation>LyrLoggerバージョン</translation>
    </message>
    <message>
        <extracomment>dialog 100</extracomment>
        <source>Data logger for ZORVA meters. MIT License.</source>
        <translation>ZORVA測定器用データロガー。MITライセンス。</translation>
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
        <translation>ファイル保存</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Save to File</source>
        <translation>ファイルに保存</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Save to Excel</source>
        <translation>Excelに保存</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Capture Method</source>
        <translation>取り込み方法</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>With Capture button or ENTER key</source>
        <translation>取り込みボタンまたはENTERキー</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>With EXT Trigger</source>
        <translation>EXTトリガ</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>At Intervals</source>
        <translation>一定間隔</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>sec</source>
        <translation>秒</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Browse</source>
        <translation>参照</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Monitor</source>
        <translation>モニタ</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Times</source>
        <translation>回</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Measurement Value</source>
        <translation>測定値</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Capture</source>
        <translation>取り込み</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Judge</source>
        <translation>判定</translation>
    </message>
    <message>
        <extracomment>dialog 102</extracomment>
        <source>Serial No.:  --------</source>
        <translation>シリアル番号:  --------</translation>
    </message>
    <message>
        <extracomment>menu 129</extracomment>
        <source>Capture Settings</source>
        <translation>取り込み設定</translation>
    </message>
    <message>
        <extracomment>menu 129</extracomment>
        <source>Communication Settings</source>
        <translation>通信設定</translation>
    </message>
    <message>
        <extracomment>menu 129</extracomment>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Save Details</source>
        <translation>保存項目</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Data Number</source>
        <translation>データ番号</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Date</source>
        <translation>日付</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Time</source>
        <translation>時刻</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Judgment</source>
        <translation>判定</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Save Format(Text)</source>
        <translation>保存形式(テキスト)</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Decimal Point:</source>
        <translation>小数点:</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Separator:</source>
        <translation>区切り文字:</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>EXT Trigger Filter</source>
        <translation>EXTトリガフィルタ</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Enable</source>
        <translation>有効</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>msec (0-1000)</source>
        <translation>ミリ秒 (0-1000)</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>COM Port:</source>
        <translation>COMポート:</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Baud Rate:</source>
        <translation>ボーレート:</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Refresh COM port list</source>
        <translation>COMポート一覧を更新</translation>
    </message>
    <message>
        <extracomment>dialog 131</extracomment>
        <source>Temperature</source>
        <translation>温度</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>Send</source>
        <translation>送信</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>xxxxx</source>
        <translation>xxxxx</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>Send Data:</source>
        <translation>送信データ:</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>Open</source>
        <translation>開く</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>Receive Data:</source>
        <translation>受信データ:</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>Display information about the ZORVA product</source>
        <translation>ZORVA製品の情報を表示</translation>
    </message>
    <message>
        <extracomment>dialog 135</extracomment>
        <source>Communication Test</source>
        <translation>通信テスト</translation>
    </message>
</context>
</TS>
