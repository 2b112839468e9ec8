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

QString AppLocalizationsJa::shareTooltip() const
{
    return QStringLiteral("共有");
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

QString AppLocalizationsJa::sessionRecordFailed() const
{
    return QStringLiteral("セッションの記録を保存できませんでした（ディスクの空きをご確認ください）"
                          "。タイマーはそのまま続きます。");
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

QString AppLocalizationsJa::importConfigs() const
{
    return QStringLiteral("設定をファイルから読み込む…");
}

QString AppLocalizationsJa::exportAllConfigs() const
{
    return QStringLiteral("すべての設定をファイルに書き出す…");
}

QString AppLocalizationsJa::exportConfigTooltip() const
{
    return QStringLiteral("ファイルに書き出す");
}

QString AppLocalizationsJa::moreActions() const
{
    return QStringLiteral("その他");
}

QString AppLocalizationsJa::configFileFilter() const
{
    return QStringLiteral("quorvanta の設定 (*.json)");
}

QString AppLocalizationsJa::allFilesFilter() const
{
    return QStringLiteral("すべてのファイル (*)");
}

QString AppLocalizationsJa::namesFileFilter() const
{
    return QStringLiteral("名前の一覧 (*.csv *.txt)");
}

QString AppLocalizationsJa::exportDone(const QString &path) const
{
    return QStringLiteral("%1 に保存しました").arg(path);
}

QString AppLocalizationsJa::fileNotWritten(const QString &path) const
{
    return QStringLiteral("%1 に書き込めませんでした").arg(path);
}

QString AppLocalizationsJa::fileNotRead(const QString &path) const
{
    return QStringLiteral("%1 を読み込めませんでした").arg(path);
}

QString AppLocalizationsJa::importTitle() const
{
    return QStringLiteral("設定の読み込み");
}

QString AppLocalizationsJa::importFileTooLarge() const
{
    return QStringLiteral("設定ファイルとしては大きすぎるファイルです。");
}

QString AppLocalizationsJa::importFileNotJson() const
{
    return QStringLiteral("設定ファイルではありません（JSON ではありません）。");
}

QString AppLocalizationsJa::importFileNoConfigs() const
{
    return QStringLiteral("quorvanta の設定が含まれていないファイルです。");
}

QString AppLocalizationsJa::importFileNewer() const
{
    return QStringLiteral("新しいバージョンの quorvanta で書き出されたファイルです。quorvanta "
                          "を更新してから読み込んでください。");
}

QString AppLocalizationsJa::importRowNew() const
{
    return QStringLiteral("新規");
}

QString AppLocalizationsJa::importRowNewId() const
{
    return QStringLiteral("新しい ID で追加");
}

QString AppLocalizationsJa::importRowCopy(const QString &name) const
{
    return QStringLiteral("「%1」と同じ ID：コピーとして追加").arg(name);
}

QString AppLocalizationsJa::importRowReplaces(const QString &name) const
{
    return QStringLiteral("「%1」を置き換え").arg(name);
}

QString AppLocalizationsJa::importRowUnchanged() const
{
    return QStringLiteral("保存済み（変更なし）");
}

QString AppLocalizationsJa::importRefused(const QString &reason) const
{
    return QStringLiteral("読み込みません：%1").arg(reason);
}

QString AppLocalizationsJa::refusedNotARecord() const
{
    return QStringLiteral("設定の記録ではありません");
}

QString AppLocalizationsJa::refusedUnreadable(const QString &field) const
{
    return QStringLiteral("「%1」がないか、値の型が違います").arg(field);
}

QString AppLocalizationsJa::refusedNameMissing() const
{
    return QStringLiteral("名前が空です");
}

QString AppLocalizationsJa::refusedNameTooLong(int maximum) const
{
    return QStringLiteral("名前が %1 文字を超えています").arg(maximum);
}

QString AppLocalizationsJa::refusedOutOfRange(const QString &field) const
{
    return QStringLiteral("「%1」の値が範囲外です").arg(field);
}

QString AppLocalizationsJa::refusedTooMany(int maximum) const
{
    return QStringLiteral("ファイル内の設定が %1 件を超えています").arg(maximum);
}

QString AppLocalizationsJa::importMoreRefused(int count) const
{
    return QStringLiteral("ほか %1 件は読み込みません").arg(count);
}

QString AppLocalizationsJa::importReplaceClashes(int count) const
{
    return QStringLiteral("同じ ID の保存済みの設定 %1 件を、コピーを追加せずに置き換える")
        .arg(count);
}

QString AppLocalizationsJa::importAction(int count) const
{
    return QStringLiteral("%1 件を読み込む").arg(count);
}

QString AppLocalizationsJa::importNothing() const
{
    return QStringLiteral("このファイルに読み込む設定はありません。");
}

QString AppLocalizationsJa::replaceConfirmTitle() const
{
    return QStringLiteral("保存済みの設定を置き換えますか？");
}

QString AppLocalizationsJa::replaceConfirmMessage(int count) const
{
    return QStringLiteral(
               "保存済みの設定 %1 件がファイルの内容で置き換えられます。元に戻すことはできません。")
        .arg(count);
}

QString AppLocalizationsJa::replaceAction() const
{
    return QStringLiteral("置き換える");
}

QString AppLocalizationsJa::importDone(int count) const
{
    return QStringLiteral("%1 件の設定を読み込みました").arg(count);
}

QString AppLocalizationsJa::importNotSaved() const
{
    return QStringLiteral(
        "読み込んだ設定をディスクに保存できませんでした。quorvanta を終了すると失われます。");
}

QString AppLocalizationsJa::importNamesButton() const
{
    return QStringLiteral("ファイルから名前を読み込む…");
}

QString AppLocalizationsJa::namesImported(int count, const QString &encoding) const
{
    return QStringLiteral("ファイルから %1 人の名前を追加しました（%2）。")
        .arg(count)
        .arg(encoding);
}

QString AppLocalizationsJa::namesShortened(int count, int maximum) const
{
    return QStringLiteral("%1 人の名前を %2 文字に切り詰めました。").arg(count).arg(maximum);
}

QString AppLocalizationsJa::namesFileTooLarge() const
{
    return QStringLiteral("名前の一覧としては大きすぎるファイルです。");
}

QString AppLocalizationsJa::namesFileEncoding() const
{
    return QStringLiteral(
        "ファイルの文字コードが UTF-8、UTF-16、Shift_JIS のいずれでもありません。");
}

QString AppLocalizationsJa::namesFileEmpty() const
{
    return QStringLiteral("ファイルに名前がありません。");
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

QString AppLocalizationsJa::reportTooLarge(int mebibytes) const
{
    return QStringLiteral("記録が大きすぎるため読み込みません（%1 MiB超）").arg(mebibytes);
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

QString AppLocalizationsJa::globalShortcuts() const
{
    return QStringLiteral("グローバルショートカット");
}

QString AppLocalizationsJa::globalShortcutsHint() const
{
    return QStringLiteral("ほかのアプリを操作中でもキーでタイマーを操作します");
}

QString AppLocalizationsJa::globalShortcutsSwitch() const
{
    return QStringLiteral("グローバルショートカットを使う");
}

QString AppLocalizationsJa::globalShortcutsSwitchHint() const
{
    return QStringLiteral(
        "タイマー画面を開いている間は、ほかのアプリを操作中でもこれらのキーが使えます。");
}

QString AppLocalizationsJa::globalShortcutStartPauseResume() const
{
    return QStringLiteral("開始 / 一時停止 / 再開");
}

QString AppLocalizationsJa::globalShortcutSkip() const
{
    return QStringLiteral("次のフェーズへスキップ");
}

QString AppLocalizationsJa::globalShortcutCompactTimer() const
{
    return QStringLiteral("コンパクトタイマーの表示 / 非表示");
}

QString AppLocalizationsJa::shortcutNone() const
{
    return QStringLiteral("なし");
}

QString AppLocalizationsJa::shortcutChange() const
{
    return QStringLiteral("変更");
}

QString AppLocalizationsJa::shortcutTurnOff() const
{
    return QStringLiteral("オフにする");
}

QString AppLocalizationsJa::shortcutReset() const
{
    return QStringLiteral("既定に戻す");
}

QString AppLocalizationsJa::shortcutCancel() const
{
    return QStringLiteral("キャンセル");
}

QString AppLocalizationsJa::shortcutRecordPrompt() const
{
    return QStringLiteral("新しいキーの組み合わせを押してください（Esc で取り消し）");
}

QString AppLocalizationsJa::shortcutRegistered() const
{
    return QStringLiteral("有効");
}

QString AppLocalizationsJa::shortcutRegisteredAs(const QString &trigger) const
{
    return QStringLiteral("有効：デスクトップが %1 として割り当てました").arg(trigger);
}

QString AppLocalizationsJa::shortcutPending() const
{
    return QStringLiteral("デスクトップの確認を待っています…");
}

QString AppLocalizationsJa::shortcutCheckingDesktop() const
{
    return QStringLiteral("デスクトップの応答を待っています…");
}

QString AppLocalizationsJa::shortcutNoAnswer() const
{
    return QStringLiteral("デスクトップが応答しません。この画面を開き直すと再び試します");
}

QString AppLocalizationsJa::shortcutRefusedByDesktop() const
{
    return QStringLiteral(
        "割り当てられませんでした：デスクトップまたはその確認画面で拒否されました");
}

QString AppLocalizationsJa::shortcutSessionEnded() const
{
    return QStringLiteral("デスクトップが解除しました。この画面を開き直すと再び割り当てます");
}

QString AppLocalizationsJa::shortcutOff() const
{
    return QStringLiteral("オフ");
}

QString AppLocalizationsJa::remoteControl() const
{
    return QStringLiteral("リモート操作");
}

QString AppLocalizationsJa::remoteControlHint() const
{
    return QStringLiteral("ストリームデッキや進行管理ソフトからタイマーを操作します");
}

QString AppLocalizationsJa::remoteControlUnavailable() const
{
    return QStringLiteral("このビルドではリモート操作を利用できません");
}

QString AppLocalizationsJa::remoteControlEnable() const
{
    return QStringLiteral("リモート操作を許可する");
}

QString AppLocalizationsJa::remoteControlEnableHint() const
{
    return QStringLiteral(
        "このコンピューター上のプログラムが、開いているタイマーの状態を読み取り、操作できます");
}

QString AppLocalizationsJa::remoteControlPort() const
{
    return QStringLiteral("ポート");
}

QString AppLocalizationsJa::remoteControlApplyPort() const
{
    return QStringLiteral("適用");
}

QString AppLocalizationsJa::remoteControlPortInvalid() const
{
    return QStringLiteral("1024〜65535 のポート番号を入力してください");
}

QString AppLocalizationsJa::remoteControlToken() const
{
    return QStringLiteral("アクセストークン");
}

QString AppLocalizationsJa::remoteControlCopyToken() const
{
    return QStringLiteral("コピー");
}

QString AppLocalizationsJa::remoteControlTokenCopied() const
{
    return QStringLiteral("トークンをコピーしました");
}

QString AppLocalizationsJa::remoteControlRenewToken() const
{
    return QStringLiteral("トークンを更新");
}

QString AppLocalizationsJa::remoteControlTokenRenewed() const
{
    return QStringLiteral("新しいトークンに切り替えました。以前のトークンは使えません");
}

QString AppLocalizationsJa::remoteControlOff() const
{
    return QStringLiteral("オフ");
}

QString AppLocalizationsJa::shortcutTaken() const
{
    return QStringLiteral("ほかのプログラムが使用中です");
}

QString AppLocalizationsJa::shortcutsUnavailableWayland() const
{
    return QStringLiteral(
        "利用できません：この Wayland セッションにはグローバルショートカットの仕組みがありません");
}

QString AppLocalizationsJa::shortcutsUnavailableDisplay() const
{
    return QStringLiteral("この表示環境では利用できません");
}

QString AppLocalizationsJa::shortcutKeyNotOnKeyboard() const
{
    return QStringLiteral("利用できません：現在のキーボード配列にこのキーがありません");
}

QString AppLocalizationsJa::shortcutUnsupportedKey() const
{
    return QStringLiteral("このキーはグローバルショートカットに使えません");
}

QString AppLocalizationsJa::shortcutNeedsModifier() const
{
    return QStringLiteral("Ctrl、Alt または Windows/Super キーと組み合わせてください");
}

QString AppLocalizationsJa::shortcutMoreThanOneKey() const
{
    return QStringLiteral("キーの組み合わせは 1 つだけにしてください");
}

QString AppLocalizationsJa::shortcutSameAsOther() const
{
    return QStringLiteral("ほかの操作と同じ組み合わせです");
}

QString AppLocalizationsJa::shortcutUnreadable(const QString &detail) const
{
    return QStringLiteral("保存されている組み合わせ「%1」を読み取れません").arg(detail);
}

QString AppLocalizationsJa::shortcutSystemError(const QString &detail) const
{
    return QStringLiteral("登録できませんでした（%1）").arg(detail);
}

QString AppLocalizationsJa::shortcutSaveFailed() const
{
    return QStringLiteral("設定を保存できませんでした");
}
QString AppLocalizationsJa::remoteControlNote() const
{
    return QStringLiteral("接続できるのはこのコンピューター上のプログラムだけで、各リクエストには「"
                          "Authorization: Bearer "
                          "<トークン>"
                          "」としてトークンが必要です。コマンドは開いているタイマー画面に、キー操作"
                          "と同じように働きます。");
}

QString AppLocalizationsJa::remoteControlSaveFailed() const
{
    return QStringLiteral("設定を保存できませんでした");
}

QString AppLocalizationsJa::remoteControlListening(const QString &address) const
{
    return QStringLiteral("%1 で待ち受けています").arg(address);
}

QString AppLocalizationsJa::remoteControlPortInUse(const QString &port) const
{
    return QStringLiteral("ポート %1 は他のプログラムが使用中です。別のポートを選んでください。")
        .arg(port);
}

QString AppLocalizationsJa::remoteControlFailed(const QString &detail) const
{
    return QStringLiteral("リモート操作を開始できませんでした：%1").arg(detail);
}

QString AppLocalizationsJa::timerPaused() const
{
    return QStringLiteral("一時停止中");
}

QString AppLocalizationsJa::pausedPhase(const QString &phase) const
{
    return QStringLiteral("一時停止中 \u00b7 ") + phase;
}

QString AppLocalizationsJa::endSessionTitle() const
{
    return QStringLiteral("セッションを終了しますか？");
}

QString AppLocalizationsJa::endSessionKeepRunning() const
{
    return QStringLiteral("続ける");
}

QString AppLocalizationsJa::endSessionConfirm() const
{
    return QStringLiteral("終了");
}

QString AppLocalizationsJa::fullScreenEnter() const
{
    return QStringLiteral("全画面表示（F11）");
}

QString AppLocalizationsJa::fullScreenLeave() const
{
    return QStringLiteral("全画面表示を終了（F11）");
}

QString AppLocalizationsJa::viewReport() const
{
    return QStringLiteral("レポートを見る");
}
