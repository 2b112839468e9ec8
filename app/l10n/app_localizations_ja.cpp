#include "app_localizations_ja.h"

QString AppLocalizationsJa::localeName() const
{
    return QStringLiteral("ja");
}

QString AppLocalizationsJa::cameraIdleLabel() const
{
    return QStringLiteral("待機中");
}

QString AppLocalizationsJa::cameraFinishedLabel() const
{
    return QStringLiteral("時間です");
}

QString AppLocalizationsJa::back() const
{
    return QStringLiteral("戻る");
}

QString AppLocalizationsJa::notFoundTitle() const
{
    return QStringLiteral("ページが見つかりません");
}

QString AppLocalizationsJa::notFoundMessage(const QString &location) const
{
    return QStringLiteral("「%1」というページはありません。").arg(location);
}

QString AppLocalizationsJa::notFoundBack() const
{
    return QStringLiteral("一覧に戻る");
}

QString AppLocalizationsJa::selectLanguage() const
{
    return QStringLiteral("言語を選択");
}

QString AppLocalizationsJa::languageEnglish() const
{
    return QStringLiteral("English");
}

QString AppLocalizationsJa::languageJapanese() const
{
    return QStringLiteral("日本語");
}

QString AppLocalizationsJa::systemDefault() const
{
    return QStringLiteral("システムデフォルト");
}

QString AppLocalizationsJa::continueLabel() const
{
    return QStringLiteral("決定");
}

QString AppLocalizationsJa::settingsTitle() const
{
    return QStringLiteral("設定");
}

QString AppLocalizationsJa::settingsLanguage() const
{
    return QStringLiteral("言語");
}

QString AppLocalizationsJa::cueSoundOutput() const
{
    return QStringLiteral("合図音の出力先");
}

QString AppLocalizationsJa::cueSoundOutputHint() const
{
    return QStringLiteral("会議に合図音を流したいときに変更します");
}

QString AppLocalizationsJa::recordings() const
{
    return QStringLiteral("録音データ");
}

QString AppLocalizationsJa::joinMeeting() const
{
    return QStringLiteral("会議に参加");
}

QString AppLocalizationsJa::newConfigTooltip() const
{
    return QStringLiteral("新規作成");
}

QString AppLocalizationsJa::noConfigs() const
{
    return QStringLiteral("設定がありません。右下の + から作成してください。");
}

QString AppLocalizationsJa::deleteTooltip() const
{
    return QStringLiteral("削除");
}

QString AppLocalizationsJa::editTooltip() const
{
    return QStringLiteral("編集");
}

QString AppLocalizationsJa::deleteConfigTitle() const
{
    return QStringLiteral("削除確認");
}

QString AppLocalizationsJa::deleteConfigMessage(const QString &name) const
{
    return QStringLiteral("「%1」を削除しますか？").arg(name);
}

QString AppLocalizationsJa::cancel() const
{
    return QStringLiteral("キャンセル");
}

QString AppLocalizationsJa::deleteAction() const
{
    return QStringLiteral("削除");
}

QString AppLocalizationsJa::summaryAppeal(int seconds) const
{
    return QStringLiteral("アピール %1秒").arg(seconds);
}

QString AppLocalizationsJa::summaryQuestionsIndividual(int questioners, int seconds) const
{
    return QStringLiteral("質問 %1人\u00d7%2秒").arg(questioners).arg(seconds);
}

QString AppLocalizationsJa::summaryQuestionsShared(int seconds) const
{
    return QStringLiteral("質問 %1秒").arg(seconds);
}

QString AppLocalizationsJa::summaryNoQuestions() const
{
    return QStringLiteral("質問なし");
}

QString AppLocalizationsJa::summaryTables(int tables) const
{
    return QStringLiteral("%1セット").arg(tables);
}

QString AppLocalizationsJa::summarySpeakerChange(int seconds) const
{
    return QStringLiteral("アピール者交代 %1秒").arg(seconds);
}

QString AppLocalizationsJa::newConfigTitle() const
{
    return QStringLiteral("新規設定");
}

QString AppLocalizationsJa::editConfigTitle() const
{
    return QStringLiteral("設定を編集");
}

QString AppLocalizationsJa::configName() const
{
    return QStringLiteral("設定名");
}

QString AppLocalizationsJa::numberOfTables() const
{
    return QStringLiteral("テーブル人数（繰り返し回数）");
}

QString AppLocalizationsJa::appealTime() const
{
    return QStringLiteral("アピール時間（秒）");
}

QString AppLocalizationsJa::questionModeHeading() const
{
    return QStringLiteral("質問タイム");
}

QString AppLocalizationsJa::modeIndividual() const
{
    return QStringLiteral("個別");
}

QString AppLocalizationsJa::modeShared() const
{
    return QStringLiteral("共通");
}

QString AppLocalizationsJa::modeNone() const
{
    return QStringLiteral("なし");
}

QString AppLocalizationsJa::numberOfQuestioners() const
{
    return QStringLiteral("質問者の人数");
}

QString AppLocalizationsJa::timePerQuestioner() const
{
    return QStringLiteral("1人あたりの質問時間（秒）");
}

QString AppLocalizationsJa::betweenQuestioners() const
{
    return QStringLiteral("質問者交代の時間（秒・0でなし）");
}

QString AppLocalizationsJa::sharedQuestionTime() const
{
    return QStringLiteral("質問時間合計（秒）");
}

QString AppLocalizationsJa::betweenSpeakers() const
{
    return QStringLiteral("アピール者交代の時間（秒・0でなし）");
}

QString AppLocalizationsJa::recordAudio() const
{
    return QStringLiteral("録音する");
}

QString AppLocalizationsJa::recordAudioDescription() const
{
    return QStringLiteral("アピールした人ごとに1つの音声ファイル（アピール＋質問）を保存し、後で議"
                          "事録作成に使えます。");
}

QString AppLocalizationsJa::recordingNotice() const
{
    return QStringLiteral("参加者に録音していることを必ず告知してください。");
}

QString AppLocalizationsJa::save() const
{
    return QStringLiteral("保存");
}

QString AppLocalizationsJa::nameRequired() const
{
    return QStringLiteral("名前を入力してください");
}

QString AppLocalizationsJa::enterIntegerAtLeast1() const
{
    return QStringLiteral("1以上の整数を入力してください");
}

QString AppLocalizationsJa::enterIntegerAtLeast0() const
{
    return QStringLiteral("0以上の整数を入力してください");
}

QString AppLocalizationsJa::timerTitle() const
{
    return QStringLiteral("タイマー");
}

QString AppLocalizationsJa::goToTimer() const
{
    return QStringLiteral("タイマー画面へ");
}

QString AppLocalizationsJa::startTimer() const
{
    return QStringLiteral("スタート");
}

QString AppLocalizationsJa::pauseTimer() const
{
    return QStringLiteral("一時停止");
}

QString AppLocalizationsJa::resumeTimer() const
{
    return QStringLiteral("再開");
}

QString AppLocalizationsJa::skipPhase() const
{
    return QStringLiteral("スキップ");
}

QString AppLocalizationsJa::finishedTitle() const
{
    return QStringLiteral("終了！");
}

QString AppLocalizationsJa::allSessionsComplete() const
{
    return QStringLiteral("全セッションが完了しました");
}

QString AppLocalizationsJa::backToList() const
{
    return QStringLiteral("一覧に戻る");
}

QString AppLocalizationsJa::shortcutSpace() const
{
    return QStringLiteral("ショートカット：スペース");
}

QString AppLocalizationsJa::shortcutSkip() const
{
    return QStringLiteral("ショートカット：\u2192 または N");
}

QString AppLocalizationsJa::shortcutEnter() const
{
    return QStringLiteral("ショートカット：Enter");
}

QString AppLocalizationsJa::phaseAppeal() const
{
    return QStringLiteral("アピールタイム");
}

QString AppLocalizationsJa::phaseQuestionShared() const
{
    return QStringLiteral("質問タイム");
}

QString AppLocalizationsJa::phaseQuestionIndividual(int questioner, int questioners) const
{
    return QStringLiteral("質問 %1 / %2").arg(questioner).arg(questioners);
}

QString AppLocalizationsJa::phaseQuestionerBuffer() const
{
    return QStringLiteral("質問者交代");
}

QString AppLocalizationsJa::phaseBuffer() const
{
    return QStringLiteral("アピール者交代");
}

QString AppLocalizationsJa::phaseFinished() const
{
    return QStringLiteral("終了");
}

QString AppLocalizationsJa::roundOf(int round, int rounds) const
{
    return QStringLiteral("ラウンド %1 / %2").arg(round).arg(rounds);
}

QString AppLocalizationsJa::nextQuestioner(int questioner, int questioners) const
{
    return QStringLiteral("次は質問 %1 / %2").arg(questioner).arg(questioners);
}

QString AppLocalizationsJa::untilNextRound() const
{
    return QStringLiteral("次のラウンドまで");
}

QString AppLocalizationsJa::readyAppealTime() const
{
    return QStringLiteral("アピール時間");
}

QString AppLocalizationsJa::readyQuestion() const
{
    return QStringLiteral("質問タイム");
}

QString AppLocalizationsJa::readyNone() const
{
    return QStringLiteral("なし");
}

QString AppLocalizationsJa::readyQuestionTime() const
{
    return QStringLiteral("質問時間");
}

QString AppLocalizationsJa::readyQuestioners() const
{
    return QStringLiteral("質問者数");
}

QString AppLocalizationsJa::readyEach() const
{
    return QStringLiteral("1人あたり");
}

QString AppLocalizationsJa::readyBetweenQuestioners() const
{
    return QStringLiteral("質問者交代");
}

QString AppLocalizationsJa::readySets() const
{
    return QStringLiteral("セット数");
}

QString AppLocalizationsJa::readyBetweenSpeakers() const
{
    return QStringLiteral("アピール者交代");
}

QString AppLocalizationsJa::readySeconds(int seconds) const
{
    return QStringLiteral("%1秒").arg(seconds);
}

QString AppLocalizationsJa::readyQuestionerCount(int questioners) const
{
    return QStringLiteral("%1人").arg(questioners);
}

QString AppLocalizationsJa::readySetCount(int sets) const
{
    return QStringLiteral("%1回").arg(sets);
}

QString AppLocalizationsJa::compactTimerOpen() const
{
    return QStringLiteral("小窓タイマー");
}

QString AppLocalizationsJa::compactTimerIdle() const
{
    return QStringLiteral("タイマーは開いていません");
}

QString AppLocalizationsJa::compactTimerHide() const
{
    return QStringLiteral("隠す（Esc）");
}

QString AppLocalizationsJa::compactTimerResize() const
{
    return QStringLiteral("サイズ変更");
}

QString AppLocalizationsJa::cueOutputIntro() const
{
    return QStringLiteral(
        "タイマーの合図音をどこから出すかを選べます。ふだんは手元のスピーカーで構いません。");
}

QString AppLocalizationsJa::cueOutputMySpeakers() const
{
    return QStringLiteral("手元のスピーカー");
}

QString AppLocalizationsJa::cueOutputMySpeakersSubtitle() const
{
    return QStringLiteral("Windows の既定のデバイス");
}

QString AppLocalizationsJa::cueOutputNoSound() const
{
    return QStringLiteral("鳴らさない");
}

QString AppLocalizationsJa::cueOutputNoSoundSubtitle() const
{
    return QStringLiteral("色の変化だけで伝えます");
}

QString AppLocalizationsJa::cueOutputPickDevice() const
{
    return QStringLiteral("デバイスを指定する（会議へ流す）");
}

QString AppLocalizationsJa::cueOutputDefaultDevice() const
{
    return QStringLiteral("既定のデバイス");
}

QString AppLocalizationsJa::cueOutputTestSound() const
{
    return QStringLiteral("テスト再生");
}

QString AppLocalizationsJa::cueOutputNoteSpoken() const
{
    return QStringLiteral(
        "※ "
        "デバイスを指定しても、手元のスピーカーからは今までどおり鳴ります。会議には「あと10秒です」"
        "「時間です」が音声で流れます（3・2・1 "
        "は流しません）。会議アプリは人の声でない音を消すため、ビープではなく音声にしています。");
}

QString AppLocalizationsJa::cueOutputNoteVirtualDevice() const
{
    return QStringLiteral(
        "※ "
        "合図音を会議の参加者にも聞かせたい場合は、このパソコンに仮想オーディオデバイス（VB-CABLE "
        "など）が別途必要です。出力先にそれを選び、タイマーの窓のマイクに同じものの裏側を選んでくだ"
        "さい。入れていない場合、合図音は手元だけで鳴ります。");
}

// Configuration edit screen: upper bounds of the number fields

QString AppLocalizationsJa::enterIntegerAtMost(int maximum) const
{
    return QString::number(maximum) + u"以下の整数を入力してください";
}

// Update banner

QString AppLocalizationsJa::updateAvailable(const QString &version) const
{
    return QStringLiteral("新しい版があります（") + version + QStringLiteral("）");
}

QString AppLocalizationsJa::updateOpen() const
{
    return QStringLiteral("開く");
}

QString AppLocalizationsJa::updateClose() const
{
    return QStringLiteral("閉じる");
}

QString AppLocalizationsJa::couldNotOpenBrowser() const
{
    return QStringLiteral("ブラウザを開けませんでした");
}

// Meeting join screen

QString AppLocalizationsJa::meetingIntro() const
{
    return QStringLiteral("タイマーを、もう一人の参加者として会議に入れます。ご自身はいつもどおり"
                          "会議アプリで参加してください。");
}

QString AppLocalizationsJa::meetingCodeLabel() const
{
    return QStringLiteral("会議コード / 招待 URL");
}

QString AppLocalizationsJa::meetingCodeHelp() const
{
    return QStringLiteral("Google Meet のコード、Zoom の会議 ID、招待 URL のどれでも");
}

QString AppLocalizationsJa::meetingNameLabel() const
{
    return QStringLiteral("タイマーの表示名（任意）");
}

QString AppLocalizationsJa::meetingNameHelp() const
{
    return QStringLiteral("ブレイクアウトルームを使うなら「卓1タイマー」のように卓ごとに変えると、"
                          "主催者が部屋へ割り当てやすくなります");
}

QString AppLocalizationsJa::meetingPasscodeLabel() const
{
    return QStringLiteral("パスコード（Zoom・任意）");
}

QString AppLocalizationsJa::meetingJoinedTitle() const
{
    return QStringLiteral("参加しました");
}

QString AppLocalizationsJa::meetingJoin() const
{
    return QStringLiteral("タイマーを参加させる");
}

QString AppLocalizationsJa::meetingLeave() const
{
    return QStringLiteral("タイマーを退出させる");
}

QString AppLocalizationsJa::meetingFirstTimeHeading() const
{
    return QStringLiteral("初回の手順");
}

QString AppLocalizationsJa::meetingNote1() const
{
    return QStringLiteral("初回だけ、開いた窓が「カメラを使いますか」と聞きます。**カメラのみ許可**"
                          "して quorvanta を選んでください。2 回目からは自動です。");
}

QString AppLocalizationsJa::meetingNote2() const
{
#ifdef Q_OS_WIN
    return QStringLiteral("合図音も会議に流す設定にしている場合は、マイクも許可して仮想オーディオ"
                          "デバイスの出力側（CABLE Output など）を選んでください。");
#else
    return QStringLiteral("合図音も会議に流す設定にしている場合は、マイクも許可して仮想マイク"
                          "「quorvanta microphone」を選んでください（設定の「合図音の出力先」で"
                          "用意できます）。");
#endif
}

QString AppLocalizationsJa::meetingNote3() const
{
    return QStringLiteral("その窓は音を出しません。ハウリングしません。");
}

QString AppLocalizationsJa::meetingNote4() const
{
    return QStringLiteral(
        "表示名は上の欄のとおりに自動で入ります（空なら「quorvanta」）。窓の中でも直せます。");
}

QString AppLocalizationsJa::meetingNote5() const
{
    return QStringLiteral("参加のリクエストは自動では押しません。主催者の承認も要ります。");
}

QString AppLocalizationsJa::meetingLinkEmpty() const
{
    return QStringLiteral("会議コードか招待 URL を入力してください。");
}

QString AppLocalizationsJa::meetingLinkNotUrl(const QString &detail) const
{
    return QStringLiteral("URL として読めませんでした: ") + detail;
}

QString AppLocalizationsJa::meetingLinkBadCode() const
{
    return QStringLiteral("会議コードとして読めませんでした。Google Meet は abc-defg-hij の形、"
                          "Zoom は 9〜11 桁の数字です。招待 URL をそのまま貼ることもできます。");
}

QString AppLocalizationsJa::meetingNoBrowser() const
{
#ifdef Q_OS_WIN
    return QStringLiteral("Edge も Chrome も見つかりませんでした。どちらかをインストールしてから"
                          "お試しください。");
#else
    return QStringLiteral("Chromium も Chrome も Edge も見つかりませんでした。どれかをインストール"
                          "してからお試しください。");
#endif
}

QString AppLocalizationsJa::meetingLaunchFailed(const QString &detail) const
{
    return QStringLiteral("ブラウザを起動できませんでした: ") + detail;
}

QString AppLocalizationsJa::meetingProfileUnusable(const QString &detail) const
{
    return QStringLiteral("ブラウザのプロファイル用フォルダを使えません: ") + detail;
}

// Virtual microphone set-up on the cue output screen (Linux)

QString AppLocalizationsJa::cableHeading() const
{
    return QStringLiteral("会議用の仮想マイク");
}

QString AppLocalizationsJa::cableExplanation() const
{
    return QStringLiteral("ブラウザで参加する会議では「Monitor of …」をマイクに選べません。"
                          "quorvanta は、サウンドサーバーに仮想ケーブル（「quorvanta cable」）と、"
                          "その音を拾うマイク（「quorvanta microphone」）を用意し、音声の合図を"
                          "ケーブルへ送れます。");
}

QString AppLocalizationsJa::cableSetUp() const
{
    return QStringLiteral("仮想マイクを用意する");
}

QString AppLocalizationsJa::cableCreateAgain() const
{
    return QStringLiteral("作り直す");
}

QString AppLocalizationsJa::cableReady() const
{
    return QStringLiteral(
        "用意できました。合図音は「quorvanta cable」へ送られます。会議ではマイクに"
        "「quorvanta microphone」を選んでください。");
}

QString AppLocalizationsJa::cableNoServer() const
{
    return QStringLiteral("サウンドサーバーに接続できず、仮想マイクを用意できませんでした。");
}

QString AppLocalizationsJa::cableUnsupported() const
{
    return QStringLiteral("このシステムでは仮想マイクを用意できません。");
}

QString AppLocalizationsJa::cableGone() const
{
    return QStringLiteral("選んだデバイスが見つかりません。仮想デバイスはサウンドサーバーを再起動"
                          "すると消えます。");
}

QString AppLocalizationsJa::cableRefused(const QString &detail) const
{
    return QStringLiteral("サウンドサーバーが仮想マイクの作成を断りました: ") + detail;
}

// Meeting recordings

QString AppLocalizationsJa::noRecordings() const
{
    return QStringLiteral("録音データはまだありません。");
}

QString AppLocalizationsJa::recordingSessionHeading(const QString &name, int files) const
{
    return name + QStringLiteral("（") + QString::number(files) + QStringLiteral("件）");
}

QString AppLocalizationsJa::recordingTwoTracks() const
{
    return QStringLiteral("2 トラック（自分のマイク＋会議の音）");
}

QString AppLocalizationsJa::recordingYourMic() const
{
    return QStringLiteral("自分のマイク");
}

QString AppLocalizationsJa::recordingMeetingAudio() const
{
    return QStringLiteral("会議の音（相手）");
}

QString AppLocalizationsJa::recordingPlay() const
{
    return QStringLiteral("再生");
}

QString AppLocalizationsJa::recordingStop() const
{
    return QStringLiteral("停止");
}

QString AppLocalizationsJa::showInFolder() const
{
    return QStringLiteral("フォルダーで表示");
}

QString AppLocalizationsJa::deleteRecordingTitle() const
{
    return QStringLiteral("録音を削除");
}

QString AppLocalizationsJa::deleteRecordingMessage(const QString &name) const
{
    return QStringLiteral("「") + name + QStringLiteral("」を削除しますか？");
}

QString AppLocalizationsJa::deleteRecordingFailed() const
{
    return QStringLiteral("録音を削除できませんでした。");
}

QString AppLocalizationsJa::recordingsFolderNote(const QString &folder) const
{
    return QStringLiteral("録音の保存先: ") + folder;
}

QString AppLocalizationsJa::micPermissionDenied() const
{
    return QStringLiteral("マイク権限がないため、録音せずにタイマーを実行します。");
}

QString AppLocalizationsJa::recordingErrorMessage(const QString &detail) const
{
    return QStringLiteral("録音エラー：") + detail;
}

QString AppLocalizationsJa::recordingMicSilent(const QString &seconds) const
{
    return QStringLiteral("マイクの音が入っていません（") + seconds + QStringLiteral("秒）");
}

QString AppLocalizationsJa::recordingRemoteSilent() const
{
    return QStringLiteral("相手側の音が入っていません。スピーカーの音量をご確認ください");
}

QString AppLocalizationsJa::recordingFailed() const
{
    return QStringLiteral(
        "この発表者の録音ができませんでした。音声出力と録音フォルダーをご確認ください。");
}

QString AppLocalizationsJa::recordingNotificationLabel() const
{
    return QStringLiteral("録音");
}

QString AppLocalizationsJa::recordingNotificationTitle() const
{
    return QStringLiteral("録音中");
}

QString AppLocalizationsJa::recordingNotificationText() const
{
    return QStringLiteral("タイマーと同期して録音しています");
}

QString AppLocalizationsJa::recordingMark() const
{
    return QStringLiteral("REC");
}

QString AppLocalizationsJa::runningOrderHeading() const
{
    return QStringLiteral("発表順（任意）");
}

QString AppLocalizationsJa::runningOrderHint() const
{
    return QStringLiteral(
        "発表者の名前を順番に入力します。名前を入れると、テーブル人数は名前の数になります。");
}

QString AppLocalizationsJa::presenterNameLabel(int number) const
{
    return QStringLiteral("発表者 %1").arg(number);
}

QString AppLocalizationsJa::addPresenter() const
{
    return QStringLiteral("名前を追加");
}

QString AppLocalizationsJa::pasteNamesPlaceholder() const
{
    return QStringLiteral("名前を1行に1名ずつ貼り付けまたは入力");
}

QString AppLocalizationsJa::addPastedNames() const
{
    return QStringLiteral("これらの名前を追加");
}

QString AppLocalizationsJa::movePresenterUp() const
{
    return QStringLiteral("上へ移動");
}

QString AppLocalizationsJa::movePresenterDown() const
{
    return QStringLiteral("下へ移動");
}

QString AppLocalizationsJa::removePresenter() const
{
    return QStringLiteral("削除");
}

QString AppLocalizationsJa::clearPresenters() const
{
    return QStringLiteral("すべての名前を削除");
}

QString AppLocalizationsJa::tablesFollowNames() const
{
    return QStringLiteral("発表順の人数で決まります");
}

QString AppLocalizationsJa::presentersLimited(int maximum) const
{
    return QStringLiteral("名前は%1名までです。残りは追加されませんでした。").arg(maximum);
}

QString AppLocalizationsJa::presenterRound(const QString &name, int round, int rounds) const
{
    return QStringLiteral("%1 \u00b7 %2/%3").arg(name).arg(round).arg(rounds);
}

QString AppLocalizationsJa::nextPresenter(const QString &name) const
{
    return QStringLiteral("次は %1").arg(name);
}

QString AppLocalizationsJa::readyPresenter() const
{
    return QStringLiteral("発表者");
}

QString AppLocalizationsJa::sessionReports() const
{
    return QStringLiteral("セッションレポート");
}

QString AppLocalizationsJa::sessionReportsHint() const
{
    return QStringLiteral("各発表者の実際の時間を確認し、CSV・PDFに書き出します");
}

QString AppLocalizationsJa::noSessionReports() const
{
    return QStringLiteral("まだセッションはありません。開始したセッションはここに記録されます。");
}

QString AppLocalizationsJa::sessionReportsFolderNote(const QString &folder) const
{
    return QStringLiteral("記録と書き出したファイルの保存先: ") + folder;
}

QString AppLocalizationsJa::sessionReportTitle() const
{
    return QStringLiteral("セッションレポート");
}

QString AppLocalizationsJa::reportStarted(const QString &when) const
{
    return QStringLiteral("開始 %1").arg(when);
}

QString AppLocalizationsJa::reportFinished() const
{
    return QStringLiteral("終了");
}

QString AppLocalizationsJa::reportStoppedEarly() const
{
    return QStringLiteral("途中で終了");
}

QString AppLocalizationsJa::reportDamaged() const
{
    return QStringLiteral("記録が破損しています（読み取れた範囲を表示）");
}

QString AppLocalizationsJa::reportPresenterNumber(int number) const
{
    return QStringLiteral("発表者 %1").arg(number);
}

QString AppLocalizationsJa::reportPresenter() const
{
    return QStringLiteral("発表者");
}

QString AppLocalizationsJa::reportPlanned() const
{
    return QStringLiteral("予定");
}

QString AppLocalizationsJa::reportActual() const
{
    return QStringLiteral("実際");
}

QString AppLocalizationsJa::reportOverTime() const
{
    return QStringLiteral("超過");
}

QString AppLocalizationsJa::reportPaused() const
{
    return QStringLiteral("一時停止");
}

QString AppLocalizationsJa::reportSkipped() const
{
    return QStringLiteral("スキップ");
}

QString AppLocalizationsJa::reportTotal() const
{
    return QStringLiteral("合計");
}

QString AppLocalizationsJa::reportPlannedLength() const
{
    return QStringLiteral("予定の長さ");
}

QString AppLocalizationsJa::reportActualLength() const
{
    return QStringLiteral("実際の長さ");
}

QString AppLocalizationsJa::reportPauses() const
{
    return QStringLiteral("一時停止");
}

QString AppLocalizationsJa::reportPauseSummary(int count, const QString &length) const
{
    return QStringLiteral("%1回（%2）").arg(count).arg(length);
}

QString AppLocalizationsJa::reportCutShort() const
{
    return QStringLiteral("スキップで短縮");
}

QString AppLocalizationsJa::reportNobody() const
{
    return QStringLiteral("なし");
}

QString AppLocalizationsJa::csvRound() const
{
    return QStringLiteral("順番");
}

QString AppLocalizationsJa::csvPlannedSeconds() const
{
    return QStringLiteral("予定（秒）");
}

QString AppLocalizationsJa::csvActualSeconds() const
{
    return QStringLiteral("実際（秒）");
}

QString AppLocalizationsJa::csvStart() const
{
    return QStringLiteral("開始");
}

QString AppLocalizationsJa::csvEnd() const
{
    return QStringLiteral("終了");
}

QString AppLocalizationsJa::csvPausedSeconds() const
{
    return QStringLiteral("一時停止（秒）");
}

QString AppLocalizationsJa::csvYes() const
{
    return QStringLiteral("はい");
}

QString AppLocalizationsJa::exportCsv() const
{
    return QStringLiteral("CSVに書き出す");
}

QString AppLocalizationsJa::exportPdf() const
{
    return QStringLiteral("PDFに書き出す");
}

QString AppLocalizationsJa::reportExported(const QString &file) const
{
    return QStringLiteral("%1 に保存しました").arg(file);
}

QString AppLocalizationsJa::reportExportFailed(const QString &detail) const
{
    return QStringLiteral("ファイルを保存できませんでした: %1").arg(detail);
}

QString AppLocalizationsJa::deleteReportTitle() const
{
    return QStringLiteral("このレポートを削除しますか？");
}

QString AppLocalizationsJa::deleteReportMessage(const QString &name) const
{
    return QStringLiteral("「%1」の記録を削除します。書き出し済みのファイルは残ります。").arg(name);
}

QString AppLocalizationsJa::deleteReportFailed() const
{
    return QStringLiteral("レポートを削除できませんでした");
}

QString AppLocalizationsJa::reportNotFound() const
{
    return QStringLiteral("このレポートは見つかりません");
}
