#pragma once

#include "l10n/app_localizations.h"

/// The English interface texts.
class AppLocalizationsEn final : public AppLocalizations
{
    Q_OBJECT

public:
    using AppLocalizations::AppLocalizations;

    QString localeName() const override;
    QString cameraIdleLabel() const override;
    QString cameraFinishedLabel() const override;
    QString back() const override;
    QString notFoundTitle() const override;
    QString notFoundMessage(const QString &location) const override;
    QString notFoundBack() const override;
    QString selectLanguage() const override;
    QString languageEnglish() const override;
    QString languageJapanese() const override;
    QString systemDefault() const override;
    QString continueLabel() const override;
    QString settingsTitle() const override;
    QString settingsLanguage() const override;
    QString cueSoundOutput() const override;
    QString cueSoundOutputHint() const override;
    QString recordings() const override;
    QString cueOutputIntro() const override;
    QString cueOutputMySpeakers() const override;
    QString cueOutputMySpeakersSubtitle() const override;
    QString cueOutputNoSound() const override;
    QString cueOutputNoSoundSubtitle() const override;
    QString cueOutputPickDevice() const override;
    QString cueOutputDefaultDevice() const override;
    QString cueOutputTestSound() const override;
    QString cueOutputNoteSpoken() const override;
    QString cueOutputNoteVirtualDevice() const override;
    QString joinMeeting() const override;
    QString newConfigTooltip() const override;
    QString noConfigs() const override;
    QString deleteTooltip() const override;
    QString editTooltip() const override;
    QString deleteConfigTitle() const override;
    QString deleteConfigMessage(const QString &name) const override;
    QString cancel() const override;
    QString deleteAction() const override;
    QString summaryAppeal(int seconds) const override;
    QString summaryQuestionsIndividual(int questioners, int seconds) const override;
    QString summaryQuestionsShared(int seconds) const override;
    QString summaryNoQuestions() const override;
    QString summaryTables(int tables) const override;
    QString summarySpeakerChange(int seconds) const override;
    QString newConfigTitle() const override;
    QString editConfigTitle() const override;
    QString configName() const override;
    QString numberOfTables() const override;
    QString appealTime() const override;
    QString questionModeHeading() const override;
    QString modeIndividual() const override;
    QString modeShared() const override;
    QString modeNone() const override;
    QString numberOfQuestioners() const override;
    QString timePerQuestioner() const override;
    QString betweenQuestioners() const override;
    QString sharedQuestionTime() const override;
    QString betweenSpeakers() const override;
    QString recordAudio() const override;
    QString recordAudioDescription() const override;
    QString recordingNotice() const override;
    QString save() const override;
    QString nameRequired() const override;
    QString enterIntegerAtLeast1() const override;
    QString enterIntegerAtLeast0() const override;
    QString timerTitle() const override;
    QString goToTimer() const override;
    QString startTimer() const override;
    QString pauseTimer() const override;
    QString resumeTimer() const override;
    QString skipPhase() const override;
    QString finishedTitle() const override;
    QString allSessionsComplete() const override;
    QString backToList() const override;
    QString shortcutSpace() const override;
    QString shortcutSkip() const override;
    QString shortcutEnter() const override;
    QString phaseAppeal() const override;
    QString phaseQuestionShared() const override;
    QString phaseQuestionIndividual(int questioner, int questioners) const override;
    QString phaseQuestionerBuffer() const override;
    QString phaseBuffer() const override;
    QString phaseFinished() const override;
    QString roundOf(int round, int rounds) const override;
    QString nextQuestioner(int questioner, int questioners) const override;
    QString untilNextRound() const override;
    QString readyAppealTime() const override;
    QString readyQuestion() const override;
    QString readyNone() const override;
    QString readyQuestionTime() const override;
    QString readyQuestioners() const override;
    QString readyEach() const override;
    QString readyBetweenQuestioners() const override;
    QString readySets() const override;
    QString readyBetweenSpeakers() const override;
    QString readySeconds(int seconds) const override;
    QString readyQuestionerCount(int questioners) const override;
    QString readySetCount(int sets) const override;
    QString compactTimerOpen() const override;
    QString compactTimerIdle() const override;
    QString compactTimerHide() const override;
    QString compactTimerResize() const override;

    // Configuration edit screen: upper bounds of the number fields
    QString enterIntegerAtMost(int maximum) const override;

    // Update banner
    QString updateAvailable(const QString &version) const override;
    QString updateOpen() const override;
    QString updateClose() const override;
    QString couldNotOpenBrowser() const override;

    // Meeting join screen
    QString meetingIntro() const override;
    QString meetingCodeLabel() const override;
    QString meetingCodeHelp() const override;
    QString meetingNameLabel() const override;
    QString meetingNameHelp() const override;
    QString meetingPasscodeLabel() const override;
    QString meetingJoinedTitle() const override;
    QString meetingJoin() const override;
    QString meetingLeave() const override;
    QString meetingFirstTimeHeading() const override;
    QString meetingNote1() const override;
    QString meetingNote2() const override;
    QString meetingNote3() const override;
    QString meetingNote4() const override;
    QString meetingNote5() const override;
    QString meetingLinkEmpty() const override;
    QString meetingLinkBadCode() const override;
    QString meetingNoBrowser() const override;
    QString meetingLinkNotUrl(const QString &detail) const override;
    QString meetingLaunchFailed(const QString &detail) const override;
    QString meetingProfileUnusable(const QString &detail) const override;

    // Virtual microphone set-up on the cue output screen (Linux)
    QString cableHeading() const override;
    QString cableExplanation() const override;
    QString cableSetUp() const override;
    QString cableCreateAgain() const override;
    QString cableReady() const override;
    QString cableNoServer() const override;
    QString cableUnsupported() const override;
    QString cableGone() const override;
    QString cableRefused(const QString &detail) const override;

    // Meeting recordings
    QString noRecordings() const override;
    QString recordingSessionHeading(const QString &name, int files) const override;
    QString recordingTwoTracks() const override;
    QString recordingYourMic() const override;
    QString recordingMeetingAudio() const override;
    QString recordingPlay() const override;
    QString recordingStop() const override;
    QString showInFolder() const override;
    QString deleteRecordingTitle() const override;
    QString deleteRecordingMessage(const QString &name) const override;
    QString deleteRecordingFailed() const override;
    QString recordingsFolderNote(const QString &folder) const override;
    QString micPermissionDenied() const override;
    QString recordingErrorMessage(const QString &detail) const override;
    QString recordingMicSilent(const QString &seconds) const override;
    QString recordingRemoteSilent() const override;
    QString recordingFailed() const override;
    QString recordingNotificationLabel() const override;
    QString recordingNotificationTitle() const override;
    QString recordingNotificationText() const override;
    QString recordingMark() const override;

    // Running order
    QString runningOrderHeading() const override;
    QString runningOrderHint() const override;
    QString presenterNameLabel(int number) const override;
    QString addPresenter() const override;
    QString pasteNamesPlaceholder() const override;
    QString addPastedNames() const override;
    QString movePresenterUp() const override;
    QString movePresenterDown() const override;
    QString removePresenter() const override;
    QString clearPresenters() const override;
    QString tablesFollowNames() const override;
    QString presentersLimited(int maximum) const override;
    QString presenterRound(const QString &name, int round, int rounds) const override;
    QString nextPresenter(const QString &name) const override;
    QString readyPresenter() const override;

    // Session reports
    QString sessionReports() const override;
    QString sessionReportsHint() const override;
    QString noSessionReports() const override;
    QString sessionReportsFolderNote(const QString &folder) const override;
    QString sessionReportTitle() const override;
    QString reportStarted(const QString &when) const override;
    QString reportFinished() const override;
    QString reportStoppedEarly() const override;
    QString reportDamaged() const override;
    QString reportPresenterNumber(int number) const override;
    QString reportPresenter() const override;
    QString reportPlanned() const override;
    QString reportActual() const override;
    QString reportOverTime() const override;
    QString reportPaused() const override;
    QString reportSkipped() const override;
    QString reportTotal() const override;
    QString reportPlannedLength() const override;
    QString reportActualLength() const override;
    QString reportPauses() const override;
    QString reportPauseSummary(int count, const QString &length) const override;
    QString reportCutShort() const override;
    QString reportNobody() const override;
    QString csvRound() const override;
    QString csvPlannedSeconds() const override;
    QString csvActualSeconds() const override;
    QString csvStart() const override;
    QString csvEnd() const override;
    QString csvPausedSeconds() const override;
    QString csvYes() const override;
    QString exportCsv() const override;
    QString exportPdf() const override;
    QString reportExported(const QString &file) const override;
    QString reportExportFailed(const QString &detail) const override;
    QString deleteReportTitle() const override;
    QString deleteReportMessage(const QString &name) const override;
    QString deleteReportFailed() const override;
    QString reportNotFound() const override;
};
