/*
 * Sets the contract between the interface and its catalogues, English and Japanese. QML reads a
 * text without arguments through a property whose READ function is the virtual accessor, so the
 * catalogue at hand answers; most texts with arguments are called as methods, and some texts are
 * open to C++ callers only. The properties have no change signal, so a new language has to reach a
 * view as another catalogue object. resolveLanguageCode() settles the code and
 * lookupAppLocalizations() creates the catalogue; both rely on supportedLanguageCodes matching the
 * catalogues that exist.
 */
#pragma once

#include <QLocale>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>

#include <memory>

/// The interface texts of one language. Every text is a pure virtual accessor, so a language
/// that lacks one does not compile; texts that hold values take them as arguments.
class AppLocalizations : public QObject
{
    Q_OBJECT
    // Known to QML by its properties only, so that views and tools see what `current` holds.
    QML_ANONYMOUS
    Q_PROPERTY(QString localeName READ localeName CONSTANT)
    Q_PROPERTY(QString cameraIdleLabel READ cameraIdleLabel CONSTANT)
    Q_PROPERTY(QString cameraFinishedLabel READ cameraFinishedLabel CONSTANT)
    Q_PROPERTY(QString back READ back CONSTANT)
    Q_PROPERTY(QString notFoundTitle READ notFoundTitle CONSTANT)
    Q_PROPERTY(QString notFoundBack READ notFoundBack CONSTANT)
    Q_PROPERTY(QString selectLanguage READ selectLanguage CONSTANT)
    Q_PROPERTY(QString languageEnglish READ languageEnglish CONSTANT)
    Q_PROPERTY(QString languageJapanese READ languageJapanese CONSTANT)
    Q_PROPERTY(QString systemDefault READ systemDefault CONSTANT)
    Q_PROPERTY(QString continueLabel READ continueLabel CONSTANT)
    Q_PROPERTY(QString settingsTitle READ settingsTitle CONSTANT)
    Q_PROPERTY(QString settingsLanguage READ settingsLanguage CONSTANT)
    Q_PROPERTY(QString cueSoundOutput READ cueSoundOutput CONSTANT)
    Q_PROPERTY(QString cueSoundOutputHint READ cueSoundOutputHint CONSTANT)
    Q_PROPERTY(QString recordings READ recordings CONSTANT)
    Q_PROPERTY(QString cueOutputIntro READ cueOutputIntro CONSTANT)
    Q_PROPERTY(QString cueOutputMySpeakers READ cueOutputMySpeakers CONSTANT)
    Q_PROPERTY(QString cueOutputMySpeakersSubtitle READ cueOutputMySpeakersSubtitle CONSTANT)
    Q_PROPERTY(QString cueOutputNoSound READ cueOutputNoSound CONSTANT)
    Q_PROPERTY(QString cueOutputNoSoundSubtitle READ cueOutputNoSoundSubtitle CONSTANT)
    Q_PROPERTY(QString cueOutputPickDevice READ cueOutputPickDevice CONSTANT)
    Q_PROPERTY(QString cueOutputDefaultDevice READ cueOutputDefaultDevice CONSTANT)
    Q_PROPERTY(QString cueOutputTestSound READ cueOutputTestSound CONSTANT)
    Q_PROPERTY(QString cueOutputNoteSpoken READ cueOutputNoteSpoken CONSTANT)
    Q_PROPERTY(QString cueOutputNoteVirtualDevice READ cueOutputNoteVirtualDevice CONSTANT)
    Q_PROPERTY(QString joinMeeting READ joinMeeting CONSTANT)
    Q_PROPERTY(QString newConfigTooltip READ newConfigTooltip CONSTANT)
    Q_PROPERTY(QString noConfigs READ noConfigs CONSTANT)
    Q_PROPERTY(QString deleteTooltip READ deleteTooltip CONSTANT)
    Q_PROPERTY(QString editTooltip READ editTooltip CONSTANT)
    Q_PROPERTY(QString deleteConfigTitle READ deleteConfigTitle CONSTANT)
    Q_PROPERTY(QString cancel READ cancel CONSTANT)
    Q_PROPERTY(QString deleteAction READ deleteAction CONSTANT)
    Q_PROPERTY(QString summaryNoQuestions READ summaryNoQuestions CONSTANT)
    Q_PROPERTY(QString newConfigTitle READ newConfigTitle CONSTANT)
    Q_PROPERTY(QString editConfigTitle READ editConfigTitle CONSTANT)
    Q_PROPERTY(QString configName READ configName CONSTANT)
    Q_PROPERTY(QString numberOfTables READ numberOfTables CONSTANT)
    Q_PROPERTY(QString appealTime READ appealTime CONSTANT)
    Q_PROPERTY(QString questionModeHeading READ questionModeHeading CONSTANT)
    Q_PROPERTY(QString modeIndividual READ modeIndividual CONSTANT)
    Q_PROPERTY(QString modeShared READ modeShared CONSTANT)
    Q_PROPERTY(QString modeNone READ modeNone CONSTANT)
    Q_PROPERTY(QString numberOfQuestioners READ numberOfQuestioners CONSTANT)
    Q_PROPERTY(QString timePerQuestioner READ timePerQuestioner CONSTANT)
    Q_PROPERTY(QString betweenQuestioners READ betweenQuestioners CONSTANT)
    Q_PROPERTY(QString sharedQuestionTime READ sharedQuestionTime CONSTANT)
    Q_PROPERTY(QString betweenSpeakers READ betweenSpeakers CONSTANT)
    Q_PROPERTY(QString recordAudio READ recordAudio CONSTANT)
    Q_PROPERTY(QString recordAudioDescription READ recordAudioDescription CONSTANT)
    Q_PROPERTY(QString recordingNotice READ recordingNotice CONSTANT)
    Q_PROPERTY(QString save READ save CONSTANT)
    Q_PROPERTY(QString nameRequired READ nameRequired CONSTANT)
    Q_PROPERTY(QString enterIntegerAtLeast1 READ enterIntegerAtLeast1 CONSTANT)
    Q_PROPERTY(QString enterIntegerAtLeast0 READ enterIntegerAtLeast0 CONSTANT)
    Q_PROPERTY(QString timerTitle READ timerTitle CONSTANT)
    Q_PROPERTY(QString goToTimer READ goToTimer CONSTANT)
    Q_PROPERTY(QString startTimer READ startTimer CONSTANT)
    Q_PROPERTY(QString pauseTimer READ pauseTimer CONSTANT)
    Q_PROPERTY(QString resumeTimer READ resumeTimer CONSTANT)
    Q_PROPERTY(QString skipPhase READ skipPhase CONSTANT)
    Q_PROPERTY(QString finishedTitle READ finishedTitle CONSTANT)
    Q_PROPERTY(QString allSessionsComplete READ allSessionsComplete CONSTANT)
    Q_PROPERTY(QString backToList READ backToList CONSTANT)
    Q_PROPERTY(QString shortcutSpace READ shortcutSpace CONSTANT)
    Q_PROPERTY(QString shortcutSkip READ shortcutSkip CONSTANT)
    Q_PROPERTY(QString shortcutEnter READ shortcutEnter CONSTANT)
    Q_PROPERTY(QString phaseAppeal READ phaseAppeal CONSTANT)
    Q_PROPERTY(QString phaseQuestionShared READ phaseQuestionShared CONSTANT)
    Q_PROPERTY(QString phaseQuestionerBuffer READ phaseQuestionerBuffer CONSTANT)
    Q_PROPERTY(QString phaseBuffer READ phaseBuffer CONSTANT)
    Q_PROPERTY(QString phaseFinished READ phaseFinished CONSTANT)
    Q_PROPERTY(QString untilNextRound READ untilNextRound CONSTANT)
    Q_PROPERTY(QString readyAppealTime READ readyAppealTime CONSTANT)
    Q_PROPERTY(QString readyQuestion READ readyQuestion CONSTANT)
    Q_PROPERTY(QString readyNone READ readyNone CONSTANT)
    Q_PROPERTY(QString readyQuestionTime READ readyQuestionTime CONSTANT)
    Q_PROPERTY(QString readyQuestioners READ readyQuestioners CONSTANT)
    Q_PROPERTY(QString readyEach READ readyEach CONSTANT)
    Q_PROPERTY(QString readyBetweenQuestioners READ readyBetweenQuestioners CONSTANT)
    Q_PROPERTY(QString readySets READ readySets CONSTANT)
    Q_PROPERTY(QString readyBetweenSpeakers READ readyBetweenSpeakers CONSTANT)
    // Compact timer window
    Q_PROPERTY(QString compactTimerOpen READ compactTimerOpen CONSTANT)
    Q_PROPERTY(QString compactTimerIdle READ compactTimerIdle CONSTANT)
    Q_PROPERTY(QString compactTimerHide READ compactTimerHide CONSTANT)
    Q_PROPERTY(QString compactTimerResize READ compactTimerResize CONSTANT)
    // Meeting recordings
    Q_PROPERTY(QString noRecordings READ noRecordings CONSTANT)
    Q_PROPERTY(QString recordingTwoTracks READ recordingTwoTracks CONSTANT)
    Q_PROPERTY(QString recordingYourMic READ recordingYourMic CONSTANT)
    Q_PROPERTY(QString recordingMeetingAudio READ recordingMeetingAudio CONSTANT)
    Q_PROPERTY(QString recordingPlay READ recordingPlay CONSTANT)
    Q_PROPERTY(QString recordingStop READ recordingStop CONSTANT)
    Q_PROPERTY(QString showInFolder READ showInFolder CONSTANT)
    Q_PROPERTY(QString shareTooltip READ shareTooltip CONSTANT)
    Q_PROPERTY(QString deleteRecordingTitle READ deleteRecordingTitle CONSTANT)
    Q_PROPERTY(QString deleteRecordingFailed READ deleteRecordingFailed CONSTANT)
    Q_PROPERTY(QString micPermissionDenied READ micPermissionDenied CONSTANT)
    Q_PROPERTY(QString recordingRemoteSilent READ recordingRemoteSilent CONSTANT)
    Q_PROPERTY(QString recordingFailed READ recordingFailed CONSTANT)
    Q_PROPERTY(QString sessionRecordFailed READ sessionRecordFailed CONSTANT)
    Q_PROPERTY(QString recordingNotificationLabel READ recordingNotificationLabel CONSTANT)
    Q_PROPERTY(QString recordingNotificationTitle READ recordingNotificationTitle CONSTANT)
    Q_PROPERTY(QString recordingNotificationText READ recordingNotificationText CONSTANT)
    Q_PROPERTY(QString recordingMark READ recordingMark CONSTANT)
    Q_PROPERTY(QString sessionReports READ sessionReports CONSTANT)
    Q_PROPERTY(QString sessionReportsHint READ sessionReportsHint CONSTANT)
    Q_PROPERTY(QString remoteControl READ remoteControl CONSTANT)
    Q_PROPERTY(QString remoteControlHint READ remoteControlHint CONSTANT)
    Q_PROPERTY(QString remoteControlUnavailable READ remoteControlUnavailable CONSTANT)
    Q_PROPERTY(QString remoteControlEnable READ remoteControlEnable CONSTANT)
    Q_PROPERTY(QString remoteControlEnableHint READ remoteControlEnableHint CONSTANT)
    Q_PROPERTY(QString remoteControlPort READ remoteControlPort CONSTANT)
    Q_PROPERTY(QString remoteControlApplyPort READ remoteControlApplyPort CONSTANT)
    Q_PROPERTY(QString remoteControlPortInvalid READ remoteControlPortInvalid CONSTANT)
    Q_PROPERTY(QString remoteControlToken READ remoteControlToken CONSTANT)
    Q_PROPERTY(QString remoteControlCopyToken READ remoteControlCopyToken CONSTANT)
    Q_PROPERTY(QString remoteControlTokenCopied READ remoteControlTokenCopied CONSTANT)
    Q_PROPERTY(QString remoteControlRenewToken READ remoteControlRenewToken CONSTANT)
    Q_PROPERTY(QString remoteControlTokenRenewed READ remoteControlTokenRenewed CONSTANT)
    Q_PROPERTY(QString remoteControlOff READ remoteControlOff CONSTANT)
    Q_PROPERTY(QString remoteControlNote READ remoteControlNote CONSTANT)
    Q_PROPERTY(QString remoteControlSaveFailed READ remoteControlSaveFailed CONSTANT)
    Q_PROPERTY(QString noSessionReports READ noSessionReports CONSTANT)
    Q_PROPERTY(QString sessionReportTitle READ sessionReportTitle CONSTANT)
    Q_PROPERTY(QString reportFinished READ reportFinished CONSTANT)
    Q_PROPERTY(QString reportStoppedEarly READ reportStoppedEarly CONSTANT)
    Q_PROPERTY(QString reportDamaged READ reportDamaged CONSTANT)
    Q_PROPERTY(QString reportPresenter READ reportPresenter CONSTANT)
    Q_PROPERTY(QString reportPlanned READ reportPlanned CONSTANT)
    Q_PROPERTY(QString reportActual READ reportActual CONSTANT)
    Q_PROPERTY(QString reportOverTime READ reportOverTime CONSTANT)
    Q_PROPERTY(QString reportPaused READ reportPaused CONSTANT)
    Q_PROPERTY(QString reportSkipped READ reportSkipped CONSTANT)
    Q_PROPERTY(QString reportTotal READ reportTotal CONSTANT)
    Q_PROPERTY(QString reportPlannedLength READ reportPlannedLength CONSTANT)
    Q_PROPERTY(QString reportActualLength READ reportActualLength CONSTANT)
    Q_PROPERTY(QString reportPauses READ reportPauses CONSTANT)
    Q_PROPERTY(QString reportCutShort READ reportCutShort CONSTANT)
    Q_PROPERTY(QString reportNobody READ reportNobody CONSTANT)
    Q_PROPERTY(QString csvRound READ csvRound CONSTANT)
    Q_PROPERTY(QString csvPlannedSeconds READ csvPlannedSeconds CONSTANT)
    Q_PROPERTY(QString csvActualSeconds READ csvActualSeconds CONSTANT)
    Q_PROPERTY(QString csvStart READ csvStart CONSTANT)
    Q_PROPERTY(QString csvEnd READ csvEnd CONSTANT)
    Q_PROPERTY(QString csvPausedSeconds READ csvPausedSeconds CONSTANT)
    Q_PROPERTY(QString csvYes READ csvYes CONSTANT)
    Q_PROPERTY(QString exportCsv READ exportCsv CONSTANT)
    Q_PROPERTY(QString exportPdf READ exportPdf CONSTANT)
    Q_PROPERTY(QString deleteReportTitle READ deleteReportTitle CONSTANT)
    Q_PROPERTY(QString deleteReportFailed READ deleteReportFailed CONSTANT)
    Q_PROPERTY(QString reportNotFound READ reportNotFound CONSTANT)
    Q_PROPERTY(QString globalShortcuts READ globalShortcuts CONSTANT)
    Q_PROPERTY(QString globalShortcutsHint READ globalShortcutsHint CONSTANT)
    Q_PROPERTY(QString globalShortcutsSwitch READ globalShortcutsSwitch CONSTANT)
    Q_PROPERTY(QString globalShortcutsSwitchHint READ globalShortcutsSwitchHint CONSTANT)
    Q_PROPERTY(QString globalShortcutStartPauseResume READ globalShortcutStartPauseResume CONSTANT)
    Q_PROPERTY(QString globalShortcutSkip READ globalShortcutSkip CONSTANT)
    Q_PROPERTY(QString globalShortcutCompactTimer READ globalShortcutCompactTimer CONSTANT)
    Q_PROPERTY(QString shortcutNone READ shortcutNone CONSTANT)
    Q_PROPERTY(QString shortcutChange READ shortcutChange CONSTANT)
    Q_PROPERTY(QString shortcutTurnOff READ shortcutTurnOff CONSTANT)
    Q_PROPERTY(QString shortcutReset READ shortcutReset CONSTANT)
    Q_PROPERTY(QString shortcutCancel READ shortcutCancel CONSTANT)
    Q_PROPERTY(QString shortcutRecordPrompt READ shortcutRecordPrompt CONSTANT)
    Q_PROPERTY(QString shortcutSaveFailed READ shortcutSaveFailed CONSTANT)

public:
    using QObject::QObject;

    /// The language code of this catalogue: "en" or "ja".
    virtual QString localeName() const = 0;

    /// The virtual camera's picture before a session and after leaving the timer.
    virtual QString cameraIdleLabel() const = 0;
    /// The virtual camera's picture when a session has ended.
    virtual QString cameraFinishedLabel() const = 0;
    /// Tooltip of the back arrow.
    virtual QString back() const = 0;
    // A text without arguments that QML needs stands in two places: the accessor here and a
    // Q_PROPERTY of the same name. The accessor alone compiles, but QML then finds no such
    // property and reads undefined, so add both together.
    virtual QString notFoundTitle() const = 0;
    // A property cannot take an argument, so a text that holds a value is marked Q_INVOKABLE and
    // QML calls it like a function. Without the mark it would be missing from the meta-object and
    // only C++ could call it. In a binding the call is made again when a property read for its
    // argument changes.
    Q_INVOKABLE virtual QString notFoundMessage(const QString &location) const = 0;
    // A text of its own rather than a second use of back(), so the two can be worded apart.
    virtual QString notFoundBack() const = 0;

    // Language selection
    virtual QString selectLanguage() const = 0;
    // Each catalogue supplies the names of both languages, while supportedLanguageCodes holds only
    // codes. A third language therefore needs a name accessor with its property here, a code in
    // that list, a catalogue class and a branch in lookupAppLocalizations().
    virtual QString languageEnglish() const = 0;
    virtual QString languageJapanese() const = 0;
    virtual QString systemDefault() const = 0;
    // The bare word continue is a keyword in C++ and in JavaScript, so it could not serve as the
    // accessor's name.
    virtual QString continueLabel() const = 0;

    // Settings
    virtual QString settingsTitle() const = 0;
    // Renaming an accessor also means changing its Q_PROPERTY entry, the function in both
    // catalogues and the uses in QML. The compiler reports a READ function that no longer exists
    // and a catalogue left abstract by a missing override; a stale name in QML can go unnoticed
    // until that view is run.
    virtual QString settingsLanguage() const = 0;
    virtual QString cueSoundOutput() const = 0;
    virtual QString cueSoundOutputHint() const = 0;
    virtual QString recordings() const = 0;

    // Cue sound output
    virtual QString cueOutputIntro() const = 0;
    // The two choices come as pairs, the second name ending in Subtitle. They are independent
    // strings, so nothing but care keeps a subtitle in agreement with its title when one of them
    // is reworded.
    virtual QString cueOutputMySpeakers() const = 0;
    virtual QString cueOutputMySpeakersSubtitle() const = 0;
    virtual QString cueOutputNoSound() const = 0;
    virtual QString cueOutputNoSoundSubtitle() const = 0;
    virtual QString cueOutputPickDevice() const = 0;
    virtual QString cueOutputDefaultDevice() const = 0;
    virtual QString cueOutputTestSound() const = 0;
    virtual QString cueOutputNoteSpoken() const = 0;
    virtual QString cueOutputNoteVirtualDevice() const = 0;

    // Configuration list
    virtual QString joinMeeting() const = 0;
    virtual QString newConfigTooltip() const = 0;
    virtual QString noConfigs() const = 0;
    virtual QString deleteTooltip() const = 0;
    virtual QString editTooltip() const = 0;
    virtual QString deleteConfigTitle() const = 0;
    // The name goes into a whole sentence made by the catalogue instead of being joined on by the
    // caller, because word order differs: English can put the name after the verb, while Japanese
    // puts the verb last.
    Q_INVOKABLE virtual QString deleteConfigMessage(const QString &name) const = 0;
    virtual QString cancel() const = 0;
    // As with continue, delete is a keyword in C++ and JavaScript and cannot be the name by
    // itself.
    virtual QString deleteAction() const = 0;

    // Pieces of a configuration's summary line
    Q_INVOKABLE virtual QString summaryAppeal(int seconds) const = 0;
    // Both arguments are ints, so swapped values compile and merely read wrong: (3, 60) means 3
    // questioners with 60 seconds, (60, 3) the reverse. Keep the count first in the callers and in
    // both catalogues.
    Q_INVOKABLE virtual QString summaryQuestionsIndividual(int questioners, int seconds) const = 0;
    // The question part of a summary has three accessors, with two, one and no arguments. None of
    // them is told the question mode, so the caller has to choose the right one.
    Q_INVOKABLE virtual QString summaryQuestionsShared(int seconds) const = 0;
    virtual QString summaryNoQuestions() const = 0;
    // The pieces are returned one at a time, so their order and the separator between them are the
    // caller's to decide. Each catalogue has to word a piece so that it can stand on its own.
    Q_INVOKABLE virtual QString summaryTables(int tables) const = 0;
    Q_INVOKABLE virtual QString summarySpeakerChange(int seconds) const = 0;

    // Configuration edit form
    virtual QString newConfigTitle() const = 0;
    virtual QString editConfigTitle() const = 0;
    virtual QString configName() const = 0;
    virtual QString numberOfTables() const = 0;
    virtual QString appealTime() const = 0;
    virtual QString questionModeHeading() const = 0;
    // The names of the three modes change with the language, so code must not compare against
    // these texts to find out which mode is chosen.
    virtual QString modeIndividual() const = 0;
    virtual QString modeShared() const = 0;
    virtual QString modeNone() const = 0;
    virtual QString numberOfQuestioners() const = 0;
    virtual QString timePerQuestioner() const = 0;
    virtual QString betweenQuestioners() const = 0;
    virtual QString sharedQuestionTime() const = 0;
    virtual QString betweenSpeakers() const = 0;
    virtual QString recordAudio() const = 0;
    virtual QString recordAudioDescription() const = 0;
    virtual QString recordingNotice() const = 0;
    virtual QString save() const = 0;
    virtual QString nameRequired() const = 0;
    // The lower bound is fixed in the name, so a field with another minimum needs a text of its
    // own. The upper bound is different: enterIntegerAtMost() takes it as an argument.
    virtual QString enterIntegerAtLeast1() const = 0;
    virtual QString enterIntegerAtLeast0() const = 0;

    // Timer screen and its displays
    virtual QString timerTitle() const = 0;
    // TimerScreen has invokable methods with the names goToTimer, startTimer, backToList and
    // viewReport. Those act on the session, while the ones here only return a text; in QML the
    // object before the dot decides which is meant.
    virtual QString goToTimer() const = 0;
    virtual QString startTimer() const = 0;
    // TimerScreen has a single pauseResume() action but there are two texts for it, so the view
    // has to choose between them, which it can do by the screen's paused property.
    virtual QString pauseTimer() const = 0;
    virtual QString resumeTimer() const = 0;
    virtual QString skipPhase() const = 0;
    virtual QString finishedTitle() const = 0;
    virtual QString allSessionsComplete() const = 0;
    virtual QString backToList() const = 0;
    // The three shortcut texts follow the three values of TimerScreen::Shortcut, so a new value
    // there calls for a new text here. What a key does depends on the screen's current view, which
    // these accessors are not told.
    virtual QString shortcutSpace() const = 0;
    virtual QString shortcutSkip() const = 0;
    virtual QString shortcutEnter() const = 0;
    // A phase name can become part of a longer line: the window title sets one beside the time,
    // and pausedPhase() takes one as its argument. Keep it a short name without closing
    // punctuation, or those lines will read badly.
    virtual QString phaseAppeal() const = 0;
    virtual QString phaseQuestionShared() const = 0;
    // The current number comes first and the total second, the same order as in roundOf() and
    // nextQuestioner(). Both are ints, so the compiler does not notice a swap: (1, 3) is the first
    // of three.
    Q_INVOKABLE virtual QString phaseQuestionIndividual(int questioner, int questioners) const = 0;
    virtual QString phaseQuestionerBuffer() const = 0;
    virtual QString phaseBuffer() const = 0;
    virtual QString phaseFinished() const = 0;
    // Takes numbers only. presenterRound() is the form with a presenter's name, and it takes the
    // same two numbers in the same order after the name.
    Q_INVOKABLE virtual QString roundOf(int round, int rounds) const = 0;
    Q_INVOKABLE virtual QString nextQuestioner(int questioner, int questioners) const = 0;
    virtual QString untilNextRound() const = 0;
    // TimerScreen offers readyLabels and readyValues as two separate lists, so a row built from
    // these texts needs an entry in both, at the same position.
    virtual QString readyAppealTime() const = 0;
    virtual QString readyQuestion() const = 0;
    virtual QString readyNone() const = 0;
    virtual QString readyQuestionTime() const = 0;
    virtual QString readyQuestioners() const = 0;
    virtual QString readyEach() const = 0;
    virtual QString readyBetweenQuestioners() const = 0;
    virtual QString readySets() const = 0;
    virtual QString readyBetweenSpeakers() const = 0;
    // Takes the full number of seconds, so a split into minutes would be up to the catalogue. A
    // fraction passed from QML is lost in the conversion to int: 90.6 arrives as 90.
    Q_INVOKABLE virtual QString readySeconds(int seconds) const = 0;
    // The number goes in and a finished phrase comes out. A language that tells one from many can
    // choose the form inside its own override, so callers need no plural rules.
    Q_INVOKABLE virtual QString readyQuestionerCount(int questioners) const = 0;
    Q_INVOKABLE virtual QString readySetCount(int sets) const = 0;

    // Compact timer window
    virtual QString compactTimerOpen() const = 0;
    virtual QString compactTimerIdle() const = 0;
    virtual QString compactTimerHide() const = 0;
    virtual QString compactTimerResize() const = 0;

    // Configuration edit screen: upper bounds of the number fields
    virtual QString enterIntegerAtMost(int maximum) const = 0;

    // Q_PROPERTY may stand anywhere in the class body, and moc gathers the entries into one
    // meta-object, so a group can keep its properties beside its accessors. Their position makes
    // no difference to QML, which looks them up by name.
    Q_PROPERTY(QString runningOrderHeading READ runningOrderHeading CONSTANT)
    Q_PROPERTY(QString runningOrderHint READ runningOrderHint CONSTANT)
    Q_PROPERTY(QString addPresenter READ addPresenter CONSTANT)
    Q_PROPERTY(QString pasteNamesPlaceholder READ pasteNamesPlaceholder CONSTANT)
    Q_PROPERTY(QString addPastedNames READ addPastedNames CONSTANT)
    Q_PROPERTY(QString movePresenterUp READ movePresenterUp CONSTANT)
    Q_PROPERTY(QString movePresenterDown READ movePresenterDown CONSTANT)
    Q_PROPERTY(QString removePresenter READ removePresenter CONSTANT)
    Q_PROPERTY(QString clearPresenters READ clearPresenters CONSTANT)
    Q_PROPERTY(QString tablesFollowNames READ tablesFollowNames CONSTANT)

    // Running order: the edit form's list and the timer's presenter lines
    virtual QString runningOrderHeading() const = 0;
    virtual QString runningOrderHint() const = 0;
    // The caller decides where counting starts. An index in a QML view begins at 0, so a list
    // numbered from one has to pass index + 1.
    Q_INVOKABLE virtual QString presenterNameLabel(int number) const = 0;
    virtual QString addPresenter() const = 0;
    virtual QString pasteNamesPlaceholder() const = 0;
    virtual QString addPastedNames() const = 0;
    virtual QString movePresenterUp() const = 0;
    virtual QString movePresenterDown() const = 0;
    virtual QString removePresenter() const = 0;
    virtual QString clearPresenters() const = 0;
    virtual QString tablesFollowNames() const = 0;
    // The limit is an argument so that the message follows whatever bound the caller enforces. A
    // number written into a catalogue's text would fall behind as soon as that bound changed.
    Q_INVOKABLE virtual QString presentersLimited(int maximum) const = 0;
    // The name is free text, so take care how an override fills its markers. With arg() called in
    // a chain on "%1: round %2 of %3", the name "Team %2" followed by round 2 gives "Team 2: round
    // 2 of %3", because the second call also replaces the marker inside the name. The arg()
    // overload that takes several strings at once does not search the inserted text again.
    Q_INVOKABLE virtual QString presenterRound(const QString &name, int round,
                                               int rounds) const = 0;
    // Nothing is promised here for an empty name, so the caller should settle whether there is a
    // name to show before it asks for this text.
    Q_INVOKABLE virtual QString nextPresenter(const QString &name) const = 0;
    // Has no Q_PROPERTY, unlike the other ready texts without arguments, so QML cannot read it
    // from the catalogue. C++ code can use it and pass the result on.
    virtual QString readyPresenter() const = 0;

    // CONSTANT tells the QML engine that the value stays the same for the life of the object. An
    // accessor behind such a property must therefore return the same text on every call; a text
    // that depends on a setting or on state has to take it as an argument.
    Q_PROPERTY(QString importConfigs READ importConfigs CONSTANT)
    Q_PROPERTY(QString exportAllConfigs READ exportAllConfigs CONSTANT)
    Q_PROPERTY(QString exportConfigTooltip READ exportConfigTooltip CONSTANT)
    Q_PROPERTY(QString moreActions READ moreActions CONSTANT)
    Q_PROPERTY(QString configFileFilter READ configFileFilter CONSTANT)
    Q_PROPERTY(QString allFilesFilter READ allFilesFilter CONSTANT)
    Q_PROPERTY(QString namesFileFilter READ namesFileFilter CONSTANT)
    Q_PROPERTY(QString importTitle READ importTitle CONSTANT)
    Q_PROPERTY(QString importFileTooLarge READ importFileTooLarge CONSTANT)
    Q_PROPERTY(QString importFileNotJson READ importFileNotJson CONSTANT)
    Q_PROPERTY(QString importFileNoConfigs READ importFileNoConfigs CONSTANT)
    Q_PROPERTY(QString importFileNewer READ importFileNewer CONSTANT)
    Q_PROPERTY(QString importRowNew READ importRowNew CONSTANT)
    Q_PROPERTY(QString importRowNewId READ importRowNewId CONSTANT)
    Q_PROPERTY(QString importRowUnchanged READ importRowUnchanged CONSTANT)
    Q_PROPERTY(QString refusedNotARecord READ refusedNotARecord CONSTANT)
    Q_PROPERTY(QString refusedNameMissing READ refusedNameMissing CONSTANT)
    Q_PROPERTY(QString importNothing READ importNothing CONSTANT)
    Q_PROPERTY(QString replaceConfirmTitle READ replaceConfirmTitle CONSTANT)
    Q_PROPERTY(QString replaceAction READ replaceAction CONSTANT)
    Q_PROPERTY(QString importNotSaved READ importNotSaved CONSTANT)
    Q_PROPERTY(QString importNamesButton READ importNamesButton CONSTANT)
    Q_PROPERTY(QString namesFileTooLarge READ namesFileTooLarge CONSTANT)
    Q_PROPERTY(QString namesFileEncoding READ namesFileEncoding CONSTANT)
    Q_PROPERTY(QString namesFileEmpty READ namesFileEmpty CONSTANT)

    // Configurations in and out of files
    virtual QString importConfigs() const = 0;
    virtual QString exportAllConfigs() const = 0;
    virtual QString exportConfigTooltip() const = 0;
    virtual QString moreActions() const = 0;
    // A Qt file dialog takes its patterns from the parentheses at the end of a filter, as in "Text
    // files (*.txt)". Where a catalogue's text contains such a part, only the words before it may
    // be translated.
    virtual QString configFileFilter() const = 0;
    virtual QString allFilesFilter() const = 0;
    virtual QString namesFileFilter() const = 0;
    /// A configuration file was written.
    Q_INVOKABLE virtual QString exportDone(const QString &path) const = 0;
    // Reading and writing have separate messages, and both take the path but no cause. A caller
    // that knows the cause has to report it in another way, for example in the log.
    Q_INVOKABLE virtual QString fileNotWritten(const QString &path) const = 0;
    Q_INVOKABLE virtual QString fileNotRead(const QString &path) const = 0;
    virtual QString importTitle() const = 0;
    // The importFile... texts take no argument and speak of the file as a whole. A single record
    // that is turned down goes through importRefused(), which takes the reason.
    virtual QString importFileTooLarge() const = 0;
    virtual QString importFileNotJson() const = 0;
    virtual QString importFileNoConfigs() const = 0;
    virtual QString importFileNewer() const = 0;
    /// What importing a record does.
    virtual QString importRowNew() const = 0;
    // What happens to a record has five wordings, and the two that concern a name, importRowCopy()
    // and importRowReplaces(), take it as an argument. Adding another outcome to the import means
    // adding another text to this set.
    virtual QString importRowNewId() const = 0;
    Q_INVOKABLE virtual QString importRowCopy(const QString &name) const = 0;
    Q_INVOKABLE virtual QString importRowReplaces(const QString &name) const = 0;
    virtual QString importRowUnchanged() const = 0;
    /// Why a record is not imported.
    Q_INVOKABLE virtual QString importRefused(const QString &reason) const = 0;
    // A refused... text can be handed to importRefused() as its reason. It then stands inside
    // another sentence, so check both texts together when changing capitals, word order or the
    // full stop of either.
    virtual QString refusedNotARecord() const = 0;
    // The catalogue receives the field as a plain string and cannot tell a visible label from a
    // key in the file. If the reader is to see the label used in the form, the caller has to pass
    // that label.
    Q_INVOKABLE virtual QString refusedUnreadable(const QString &field) const = 0;
    virtual QString refusedNameMissing() const = 0;
    // The argument is the limit and not the length that was found: with a limit of 100 and a name
    // of 130 characters, pass 100. The same holds for refusedTooMany().
    Q_INVOKABLE virtual QString refusedNameTooLong(int maximum) const = 0;
    Q_INVOKABLE virtual QString refusedOutOfRange(const QString &field) const = 0;
    Q_INVOKABLE virtual QString refusedTooMany(int maximum) const = 0;
    /// The one row for the refused records that the import preview does not list.
    Q_INVOKABLE virtual QString importMoreRefused(int count) const = 0;
    Q_INVOKABLE virtual QString importReplaceClashes(int count) const = 0;
    // importNothing() is a separate text, so a caller with no record to import can choose it
    // instead of passing 0 here.
    Q_INVOKABLE virtual QString importAction(int count) const = 0;
    virtual QString importNothing() const = 0;
    virtual QString replaceConfirmTitle() const = 0;
    Q_INVOKABLE virtual QString replaceConfirmMessage(int count) const = 0;
    virtual QString replaceAction() const = 0;
    Q_INVOKABLE virtual QString importDone(int count) const = 0;
    virtual QString importNotSaved() const = 0;
    /// The running order from a file of names.
    virtual QString importNamesButton() const = 0;
    // The encoding is a name to be displayed, such as UTF-8, and it arrives as a finished string
    // next to the count.
    Q_INVOKABLE virtual QString namesImported(int count, const QString &encoding) const = 0;
    // Two ints again, the count before the limit, so a swap goes unnoticed by the compiler.
    Q_INVOKABLE virtual QString namesShortened(int count, int maximum) const = 0;
    virtual QString namesFileTooLarge() const = 0;
    virtual QString namesFileEncoding() const = 0;
    virtual QString namesFileEmpty() const = 0;

    // Update banner
    Q_PROPERTY(QString updateOpen READ updateOpen CONSTANT)
    Q_PROPERTY(QString updateClose READ updateClose CONSTANT)
    Q_PROPERTY(QString couldNotOpenBrowser READ couldNotOpenBrowser CONSTANT)

public:
    /// The banner's title; `version` is the offered version.
    Q_INVOKABLE virtual QString updateAvailable(const QString &version) const = 0;
    virtual QString updateOpen() const = 0;
    virtual QString updateClose() const = 0;
    // UpdateBanner::openFailed() carries no text, so a view that reacts to it has to fetch a
    // message such as this one itself.
    virtual QString couldNotOpenBrowser() const = 0;

    // Meeting join screen
    Q_PROPERTY(QString meetingIntro READ meetingIntro CONSTANT)
    Q_PROPERTY(QString meetingCodeLabel READ meetingCodeLabel CONSTANT)
    Q_PROPERTY(QString meetingCodeHelp READ meetingCodeHelp CONSTANT)
    Q_PROPERTY(QString meetingNameLabel READ meetingNameLabel CONSTANT)
    Q_PROPERTY(QString meetingNameHelp READ meetingNameHelp CONSTANT)
    Q_PROPERTY(QString meetingPasscodeLabel READ meetingPasscodeLabel CONSTANT)
    Q_PROPERTY(QString meetingJoinedTitle READ meetingJoinedTitle CONSTANT)
    Q_PROPERTY(QString meetingJoin READ meetingJoin CONSTANT)
    Q_PROPERTY(QString meetingLeave READ meetingLeave CONSTANT)
    Q_PROPERTY(QString meetingFirstTimeHeading READ meetingFirstTimeHeading CONSTANT)
    Q_PROPERTY(QString meetingNote1 READ meetingNote1 CONSTANT)
    Q_PROPERTY(QString meetingNote2 READ meetingNote2 CONSTANT)
    Q_PROPERTY(QString meetingNote3 READ meetingNote3 CONSTANT)
    Q_PROPERTY(QString meetingNote4 READ meetingNote4 CONSTANT)
    Q_PROPERTY(QString meetingNote5 READ meetingNote5 CONSTANT)
    Q_PROPERTY(QString meetingLinkEmpty READ meetingLinkEmpty CONSTANT)
    Q_PROPERTY(QString meetingLinkBadCode READ meetingLinkBadCode CONSTANT)
    Q_PROPERTY(QString meetingNoBrowser READ meetingNoBrowser CONSTANT)

public:
    // The public label above only repeats the access already in force, since no private or
    // protected section follows the first public one.
    virtual QString meetingIntro() const = 0;
    virtual QString meetingCodeLabel() const = 0;
    virtual QString meetingCodeHelp() const = 0;
    virtual QString meetingNameLabel() const = 0;
    virtual QString meetingNameHelp() const = 0;
    virtual QString meetingPasscodeLabel() const = 0;
    virtual QString meetingJoinedTitle() const = 0;
    virtual QString meetingJoin() const = 0;
    virtual QString meetingLeave() const = 0;
    virtual QString meetingFirstTimeHeading() const = 0;
    // The notes are numbered accessors rather than a list, so each catalogue has to supply exactly
    // five. A sixth needs its own accessor and property, and a place in the view. The compiler
    // checks only that an override exists, so an empty note would not be reported.
    virtual QString meetingNote1() const = 0;
    virtual QString meetingNote2() const = 0;
    virtual QString meetingNote3() const = 0;
    virtual QString meetingNote4() const = 0;
    virtual QString meetingNote5() const = 0;
    virtual QString meetingLinkEmpty() const = 0;
    virtual QString meetingLinkBadCode() const = 0;
    virtual QString meetingNoBrowser() const = 0;
    // The detail arrives as finished text and may come from Qt or the system. It can therefore be
    // in another language than the sentence around it, and the sentence should read well with
    // either. This applies equally to the other texts that take a detail.
    Q_INVOKABLE virtual QString meetingLinkNotUrl(const QString &detail) const = 0;
    Q_INVOKABLE virtual QString meetingLaunchFailed(const QString &detail) const = 0;
    Q_INVOKABLE virtual QString meetingProfileUnusable(const QString &detail) const = 0;

    // Virtual microphone set-up on the cue output screen (Linux)
    Q_PROPERTY(QString cableHeading READ cableHeading CONSTANT)
    Q_PROPERTY(QString cableExplanation READ cableExplanation CONSTANT)
    Q_PROPERTY(QString cableSetUp READ cableSetUp CONSTANT)
    Q_PROPERTY(QString cableCreateAgain READ cableCreateAgain CONSTANT)
    Q_PROPERTY(QString cableReady READ cableReady CONSTANT)
    Q_PROPERTY(QString cableNoServer READ cableNoServer CONSTANT)
    Q_PROPERTY(QString cableUnsupported READ cableUnsupported CONSTANT)
    Q_PROPERTY(QString cableGone READ cableGone CONSTANT)

public:
    // No platform condition surrounds this group although it concerns Linux, so both catalogues
    // must supply it on every platform. If it were put inside an #ifdef, moc would have to see the
    // same macros as the compiler, or the meta-object and the class would disagree.
    virtual QString cableHeading() const = 0;
    virtual QString cableExplanation() const = 0;
    virtual QString cableSetUp() const = 0;
    virtual QString cableCreateAgain() const = 0;
    virtual QString cableReady() const = 0;
    virtual QString cableNoServer() const = 0;
    virtual QString cableUnsupported() const = 0;
    virtual QString cableGone() const = 0;
    Q_INVOKABLE virtual QString cableRefused(const QString &detail) const = 0;

    // Meeting recordings: the recordings screen and the timer screen's recording messages
    virtual QString noRecordings() const = 0;
    // The second argument is the number of files and not a list of them. The heading has to read
    // properly for a single file as well as for several.
    Q_INVOKABLE virtual QString recordingSessionHeading(const QString &name, int files) const = 0;
    virtual QString recordingTwoTracks() const = 0;
    virtual QString recordingYourMic() const = 0;
    virtual QString recordingMeetingAudio() const = 0;
    virtual QString recordingPlay() const = 0;
    virtual QString recordingStop() const = 0;
    virtual QString showInFolder() const = 0;
    virtual QString shareTooltip() const = 0;
    virtual QString deleteRecordingTitle() const = 0;
    Q_INVOKABLE virtual QString deleteRecordingMessage(const QString &name) const = 0;
    virtual QString deleteRecordingFailed() const = 0;
    // The folder's place depends on the user's system, so it comes in as an argument instead of
    // being written into the text.
    Q_INVOKABLE virtual QString recordingsFolderNote(const QString &folder) const = 0;
    // TimerScreen::briefMessage() carries finished text. A message taken from the catalogue for it
    // stays in the language of that moment, and a later change of language does not reach a copy
    // already sent.
    virtual QString micPermissionDenied() const = 0;
    // A raw code from the recording service is no fit detail for a reader.
    // TimerScreen::recordingErrorText() takes such a code together with a catalogue and returns
    // the wording for it.
    Q_INVOKABLE virtual QString recordingErrorMessage(const QString &detail) const = 0;
    // The seconds come as a string, unlike in readySeconds(), so the caller settles the digits and
    // the decimal sign. That allows a value such as 2.5, which an int could not carry.
    Q_INVOKABLE virtual QString recordingMicSilent(const QString &seconds) const = 0;
    virtual QString recordingRemoteSilent() const = 0;
    virtual QString recordingFailed() const = 0;
    virtual QString sessionRecordFailed() const = 0;
    virtual QString recordingNotificationLabel() const = 0;
    virtual QString recordingNotificationTitle() const = 0;
    virtual QString recordingNotificationText() const = 0;
    virtual QString recordingMark() const = 0;

    // Session reports
    virtual QString sessionReports() const = 0;
    virtual QString sessionReportsHint() const = 0;
    virtual QString noSessionReports() const = 0;
    Q_INVOKABLE virtual QString sessionReportsFolderNote(const QString &folder) const = 0;
    virtual QString sessionReportTitle() const = 0;
    // The time is already formatted when it arrives, so the catalogue cannot reorder day and
    // month. The caller should format it for the catalogue's language, or the two will not match.
    Q_INVOKABLE virtual QString reportStarted(const QString &when) const = 0;
    virtual QString reportFinished() const = 0;
    virtual QString reportStoppedEarly() const = 0;
    virtual QString reportDamaged() const = 0;
    // The unit is the mebibyte: for a limit of 16777216 bytes pass 16. A caller that holds bytes
    // divides by 1048576 first, and integer division drops the remainder.
    Q_INVOKABLE virtual QString reportTooLarge(int mebibytes) const = 0;
    Q_INVOKABLE virtual QString reportPresenterNumber(int number) const = 0;
    virtual QString reportPresenter() const = 0;
    virtual QString reportPlanned() const = 0;
    virtual QString reportActual() const = 0;
    virtual QString reportOverTime() const = 0;
    virtual QString reportPaused() const = 0;
    virtual QString reportSkipped() const = 0;
    virtual QString reportTotal() const = 0;
    virtual QString reportPlannedLength() const = 0;
    virtual QString reportActualLength() const = 0;
    virtual QString reportPauses() const = 0;
    // The count stays a number so that the catalogue can choose between singular and plural, while
    // the length arrives as formatted text, for example 3 and "1:25".
    Q_INVOKABLE virtual QString reportPauseSummary(int count, const QString &length) const = 0;
    virtual QString reportCutShort() const = 0;
    virtual QString reportNobody() const = 0;
    // The csv... texts change with the language like the others, so column names taken from them
    // can differ between an English and a Japanese export. Code that reads such a file back should
    // not go by those names.
    virtual QString csvRound() const = 0;
    virtual QString csvPlannedSeconds() const = 0;
    virtual QString csvActualSeconds() const = 0;
    virtual QString csvStart() const = 0;
    virtual QString csvEnd() const = 0;
    virtual QString csvPausedSeconds() const = 0;
    // There is a word for yes in this group but none for no, so the caller has to express the
    // other case in its own way, for instance with an empty cell.
    virtual QString csvYes() const = 0;
    virtual QString exportCsv() const = 0;
    virtual QString exportPdf() const = 0;
    Q_INVOKABLE virtual QString reportExported(const QString &file) const = 0;
    Q_INVOKABLE virtual QString reportExportFailed(const QString &detail) const = 0;
    virtual QString deleteReportTitle() const = 0;
    Q_INVOKABLE virtual QString deleteReportMessage(const QString &name) const = 0;
    // Takes no detail, unlike reportExportFailed(), so the cause of a failed deletion is lost to
    // the reader unless it is reported elsewhere.
    virtual QString deleteReportFailed() const = 0;
    virtual QString reportNotFound() const = 0;
    // Global shortcuts
    virtual QString globalShortcuts() const = 0;
    virtual QString globalShortcutsHint() const = 0;
    virtual QString globalShortcutsSwitch() const = 0;
    virtual QString globalShortcutsSwitchHint() const = 0;
    // One text covers starting, pausing and resuming, whereas the timer screen has startTimer(),
    // pauseTimer() and resumeTimer() as separate texts.
    virtual QString globalShortcutStartPauseResume() const = 0;
    virtual QString globalShortcutSkip() const = 0;
    virtual QString globalShortcutCompactTimer() const = 0;
    virtual QString shortcutNone() const = 0;
    virtual QString shortcutChange() const = 0;
    virtual QString shortcutTurnOff() const = 0;
    virtual QString shortcutReset() const = 0;
    virtual QString shortcutCancel() const = 0;
    virtual QString shortcutRecordPrompt() const = 0;
    // From here to shortcutSameAsOther() the texts without arguments have no Q_PROPERTY, and
    // shortcutRegisteredAs(), shortcutUnreadable() and shortcutSystemError() are not Q_INVOKABLE.
    // QML cannot reach them through this object, so C++ has to choose the text and hand it over.
    // Add the property or the mark first if a view is to use one directly.
    virtual QString shortcutRegistered() const = 0;
    // The form for a caller that has a description of the trigger to show; shortcutRegistered()
    // serves when there is none.
    virtual QString shortcutRegisteredAs(const QString &trigger) const = 0;
    virtual QString shortcutPending() const = 0;
    /// Still asking whether the desktop offers global shortcuts.
    virtual QString shortcutCheckingDesktop() const = 0;
    virtual QString shortcutNoAnswer() const = 0;
    virtual QString shortcutRefusedByDesktop() const = 0;
    virtual QString shortcutSessionEnded() const = 0;
    virtual QString shortcutOff() const = 0;
    virtual QString shortcutTaken() const = 0;
    virtual QString shortcutsUnavailableWayland() const = 0;
    virtual QString shortcutsUnavailableDisplay() const = 0;
    // The reasons from here to shortcutSameAsOther() do not take the key as an argument, so a view
    // that wants the refused key to be seen has to show it separately.
    virtual QString shortcutKeyNotOnKeyboard() const = 0;
    virtual QString shortcutUnsupportedKey() const = 0;
    virtual QString shortcutNeedsModifier() const = 0;
    virtual QString shortcutMoreThanOneKey() const = 0;
    virtual QString shortcutSameAsOther() const = 0;
    virtual QString shortcutUnreadable(const QString &detail) const = 0;
    virtual QString shortcutSystemError(const QString &detail) const = 0;
    virtual QString shortcutSaveFailed() const = 0;

    // Remote control
    virtual QString remoteControl() const = 0;
    virtual QString remoteControlHint() const = 0;
    virtual QString remoteControlUnavailable() const = 0;
    virtual QString remoteControlEnable() const = 0;
    virtual QString remoteControlEnableHint() const = 0;
    virtual QString remoteControlPort() const = 0;
    virtual QString remoteControlApplyPort() const = 0;
    virtual QString remoteControlPortInvalid() const = 0;
    // None of the token texts takes an argument, so the token's value does not pass through the
    // catalogue; a view has to get it from elsewhere.
    virtual QString remoteControlToken() const = 0;
    virtual QString remoteControlCopyToken() const = 0;
    virtual QString remoteControlTokenCopied() const = 0;
    virtual QString remoteControlRenewToken() const = 0;
    virtual QString remoteControlTokenRenewed() const = 0;
    virtual QString remoteControlOff() const = 0;
    virtual QString remoteControlNote() const = 0;
    virtual QString remoteControlSaveFailed() const = 0;
    Q_INVOKABLE virtual QString remoteControlListening(const QString &address) const = 0;
    // The port is a string, so a C++ caller converts its number first. QString::number() gives
    // 8080, while a QLocale for English would group the digits as 8,080, which is not how a port
    // is written.
    Q_INVOKABLE virtual QString remoteControlPortInUse(const QString &port) const = 0;
    Q_INVOKABLE virtual QString remoteControlFailed(const QString &detail) const = 0;

    // Timer screen: pause, leaving a started session, full screen, the session's report
    Q_PROPERTY(QString timerPaused READ timerPaused CONSTANT)
    Q_PROPERTY(QString endSessionTitle READ endSessionTitle CONSTANT)
    Q_PROPERTY(QString endSessionKeepRunning READ endSessionKeepRunning CONSTANT)
    Q_PROPERTY(QString endSessionConfirm READ endSessionConfirm CONSTANT)
    Q_PROPERTY(QString fullScreenEnter READ fullScreenEnter CONSTANT)
    Q_PROPERTY(QString fullScreenLeave READ fullScreenLeave CONSTANT)
    Q_PROPERTY(QString viewReport READ viewReport CONSTANT)

public:
    virtual QString timerPaused() const = 0;
    /// A paused phase's name where only one line says both ("Paused · Appeal Time").
    Q_INVOKABLE virtual QString pausedPhase(const QString &phase) const = 0;
    // TimerScreen asks before leaving only while a session has started and not yet finished, so
    // the endSession... texts are not needed on the way out of its ready or finished view.
    virtual QString endSessionTitle() const = 0;
    virtual QString endSessionKeepRunning() const = 0;
    virtual QString endSessionConfirm() const = 0;
    // Entering and leaving full screen are two texts, so the view has to choose by the window's
    // present state and choose again when that changes.
    virtual QString fullScreenEnter() const = 0;
    virtual QString fullScreenLeave() const = 0;
    // TimerScreen::reportFileName() is empty until the session has finished, so a control with
    // this text has no report to open before then.
    virtual QString viewReport() const = 0;
};

/// Supported interface languages, in order of preference.
inline const QStringList supportedLanguageCodes{QStringLiteral("en"), QStringLiteral("ja")};

/// Whether a catalogue exists for the locale's language (country and script are ignored).
bool isSupportedLocale(const QLocale &locale);

/// A new catalogue for the locale's language. For an unsupported language it returns nothing and
/// sets `error` to a message that starts
/// `AppLocalizations.delegate failed to load unsupported locale "<locale>".`
std::unique_ptr<AppLocalizations> lookupAppLocalizations(const QLocale &locale,
                                                         QString *error = nullptr);

/// The interface language for a stored choice: "en" or "ja" as chosen; for "" the first of the
/// system's preferred languages that is English or Japanese, else English; anything else English.
QString resolveLanguageCode(const QString &storedCode, const QStringList &systemUiLanguages);
