/*
 * Supplies the English wording for the user interface: labels, hints, error messages, file dialog
 * filters and report headings. Every method is const and builds its QString only from literals and
 * its own arguments, so nothing is shared between calls and they can come in any order. Texts with
 * values are made either by filling numbered markers with QString::arg or by joining pieces with
 * +, and values given as strings go in exactly as the caller formatted them. A few methods choose
 * between singular and plural by testing for a count of 1, and two pick their text at compile time
 * by platform. Some texts quote keys, limits or device names, which have to stay in step with the
 * behaviour they describe.
 */
#include "app_localizations_en.h"

QString AppLocalizationsEn::localeName() const
{
    // This is a language code rather than wording for the screen, in the form QLocale understands.
    // It must not be reworded or capitalised like the texts that follow.
    return QStringLiteral("en");
}

QString AppLocalizationsEn::cameraIdleLabel() const
{
    // QStringLiteral lays the UTF-16 data out at compile time, so returning a fixed text needs no
    // conversion and no heap allocation at run time. It accepts only string literals, which is why
    // values are added afterwards with arg or +.
    return QStringLiteral("Waiting to start");
}

QString AppLocalizationsEn::cameraFinishedLabel() const
{
    return QStringLiteral("Time\u2019s up");
}

QString AppLocalizationsEn::back() const
{
    return QStringLiteral("Back");
}

QString AppLocalizationsEn::notFoundTitle() const
{
    return QStringLiteral("Page not found");
}

QString AppLocalizationsEn::notFoundMessage(const QString &location) const
{
    // The location replaces %1 between curly quotes, so "/x" gives: There is no page at “/x”.
    // Inserted text is not searched for markers within the same arg call, and no second call
    // follows, so a percent sign in the location stays as it is. If the marker were dropped from
    // the wording, arg would only log a warning and the location would vanish from the message.
    return QStringLiteral("There is no page at \u201c%1\u201d.").arg(location);
}

QString AppLocalizationsEn::notFoundBack() const
{
    return QStringLiteral("Back to the list");
}

QString AppLocalizationsEn::selectLanguage() const
{
    return QStringLiteral("Select Language");
}

QString AppLocalizationsEn::languageEnglish() const
{
    return QStringLiteral("English");
}

QString AppLocalizationsEn::languageJapanese() const
{
    // The language is written in its own script, so someone who reads only Japanese can find it
    // while the interface is in English. Do not translate it. The characters stand directly in the
    // source, so the compiler has to read this file as UTF-8.
    return QStringLiteral("日本語");
}

QString AppLocalizationsEn::systemDefault() const
{
    return QStringLiteral("System Default");
}

QString AppLocalizationsEn::continueLabel() const
{
    return QStringLiteral("Continue");
}

QString AppLocalizationsEn::settingsTitle() const
{
    return QStringLiteral("Settings");
}

QString AppLocalizationsEn::settingsLanguage() const
{
    return QStringLiteral("Language");
}

QString AppLocalizationsEn::cueSoundOutput() const
{
    return QStringLiteral("Cue sound output");
}

QString AppLocalizationsEn::cueSoundOutputHint() const
{
    return QStringLiteral("Change this to send the cue sounds into the meeting");
}

QString AppLocalizationsEn::recordings() const
{
    return QStringLiteral("Recordings");
}

QString AppLocalizationsEn::joinMeeting() const
{
    return QStringLiteral("Join a meeting");
}

QString AppLocalizationsEn::newConfigTooltip() const
{
    return QStringLiteral("New Config");
}

QString AppLocalizationsEn::noConfigs() const
{
    return QStringLiteral("No configs. Tap + to create one.");
}

QString AppLocalizationsEn::deleteTooltip() const
{
    return QStringLiteral("Delete");
}

QString AppLocalizationsEn::editTooltip() const
{
    return QStringLiteral("Edit");
}

QString AppLocalizationsEn::deleteConfigTitle() const
{
    return QStringLiteral("Delete Config");
}

QString AppLocalizationsEn::deleteConfigMessage(const QString &name) const
{
    // The quotes belong to the message and not to the name, so callers pass the bare name: "Team"
    // gives Delete "Team"? An empty name leaves an empty pair of quotes.
    return QStringLiteral("Delete \"%1\"?").arg(name);
}

QString AppLocalizationsEn::cancel() const
{
    return QStringLiteral("Cancel");
}

QString AppLocalizationsEn::deleteAction() const
{
    // The wording matches deleteTooltip, but the two are separate methods, so the button text and
    // the tooltip can be changed independently.
    return QStringLiteral("Delete");
}

QString AppLocalizationsEn::summaryAppeal(int seconds) const
{
    // The marker is %1 and not %L1, so the number is written without digit grouping in any locale:
    // 1200 gives "Appeal 1200s". The unit follows the marker directly, which works because a
    // marker ends at the first character that is not a digit.
    return QStringLiteral("Appeal %1s").arg(seconds);
}

// Questioners come first and seconds second; both are int, so the compiler cannot catch a swap.
// Three questioners with 60 seconds each give "Q 3×60s". The product is left for the reader to
// work out, and the time is per person, unlike in summaryQuestionsShared.
QString AppLocalizationsEn::summaryQuestionsIndividual(int questioners, int seconds) const
{
    // The two arg calls must stay chained. With integers, arg(questioners, seconds) would select
    // the overload whose second parameter is a field width, so the seconds would pad the first
    // number and %2 would stay in the text. Each chained call fills the lowest-numbered marker
    // that is left.
    return QStringLiteral("Q %1\u00d7%2s").arg(questioners).arg(seconds);
}

QString AppLocalizationsEn::summaryQuestionsShared(int seconds) const
{
    // One figure for the whole question period, with no multiplier, which is how a shared period
    // can be told from the individual form: 120 gives "Q 120s".
    return QStringLiteral("Q %1s").arg(seconds);
}

QString AppLocalizationsEn::summaryNoQuestions() const
{
    return QStringLiteral("No Q");
}

QString AppLocalizationsEn::summaryTables(int tables) const
{
    return QStringLiteral("%1 sets").arg(tables);
}

QString AppLocalizationsEn::summarySpeakerChange(int seconds) const
{
    return QStringLiteral("Speaker change %1s").arg(seconds);
}

QString AppLocalizationsEn::newConfigTitle() const
{
    return QStringLiteral("New Config");
}

QString AppLocalizationsEn::editConfigTitle() const
{
    return QStringLiteral("Edit Config");
}

QString AppLocalizationsEn::configName() const
{
    return QStringLiteral("Config Name");
}

QString AppLocalizationsEn::numberOfTables() const
{
    return QStringLiteral("Number of Tables");
}

QString AppLocalizationsEn::appealTime() const
{
    return QStringLiteral("Appeal Time (sec)");
}

QString AppLocalizationsEn::questionModeHeading() const
{
    return QStringLiteral("Question Mode");
}

QString AppLocalizationsEn::modeIndividual() const
{
    return QStringLiteral("Individual");
}

QString AppLocalizationsEn::modeShared() const
{
    return QStringLiteral("Shared");
}

QString AppLocalizationsEn::modeNone() const
{
    return QStringLiteral("None");
}

QString AppLocalizationsEn::numberOfQuestioners() const
{
    return QStringLiteral("Number of Questioners");
}

QString AppLocalizationsEn::timePerQuestioner() const
{
    return QStringLiteral("Time per Questioner (sec)");
}

QString AppLocalizationsEn::betweenQuestioners() const
{
    // The label itself explains that 0 switches the pause off, so the field has to accept 0.
    // enterIntegerAtLeast0 is the error text that agrees with it; enterIntegerAtLeast1 would
    // contradict the label.
    return QStringLiteral("Between Questioners (sec, 0 = none)");
}

QString AppLocalizationsEn::sharedQuestionTime() const
{
    return QStringLiteral("Shared Question Time (sec)");
}

QString AppLocalizationsEn::betweenSpeakers() const
{
    return QStringLiteral("Between Speakers (sec, 0 = none)");
}

QString AppLocalizationsEn::recordAudio() const
{
    return QStringLiteral("Record audio");
}

QString AppLocalizationsEn::recordAudioDescription() const
{
    // The text promises one file per appealer, holding the appeal and its questions together.
    // Reword it if the way recordings are split ever changes.
    return QStringLiteral(
        "Save one audio file per appealer (appeal + questions) for later transcription.");
}

QString AppLocalizationsEn::recordingNotice() const
{
    return QStringLiteral("Please notify participants that audio is being recorded.");
}

QString AppLocalizationsEn::save() const
{
    return QStringLiteral("Save");
}

QString AppLocalizationsEn::nameRequired() const
{
    return QStringLiteral("Name is required");
}

QString AppLocalizationsEn::enterIntegerAtLeast1() const
{
    return QStringLiteral("Enter an integer \u2265 1");
}

QString AppLocalizationsEn::enterIntegerAtLeast0() const
{
    return QStringLiteral("Enter an integer \u2265 0");
}

QString AppLocalizationsEn::timerTitle() const
{
    return QStringLiteral("Timer");
}

QString AppLocalizationsEn::goToTimer() const
{
    return QStringLiteral("Go to Timer");
}

QString AppLocalizationsEn::startTimer() const
{
    return QStringLiteral("Start");
}

QString AppLocalizationsEn::pauseTimer() const
{
    return QStringLiteral("Pause");
}

QString AppLocalizationsEn::resumeTimer() const
{
    return QStringLiteral("Resume");
}

QString AppLocalizationsEn::skipPhase() const
{
    return QStringLiteral("Skip");
}

QString AppLocalizationsEn::finishedTitle() const
{
    return QStringLiteral("Finished!");
}

QString AppLocalizationsEn::allSessionsComplete() const
{
    return QStringLiteral("All sessions complete");
}

QString AppLocalizationsEn::backToList() const
{
    return QStringLiteral("Back to List");
}

QString AppLocalizationsEn::shortcutSpace() const
{
    // The key is named in plain text and is not looked up from a key binding. If the binding
    // changes, this hint and the ones for skip and Enter must be edited by hand.
    return QStringLiteral("Shortcut: Space");
}

QString AppLocalizationsEn::shortcutSkip() const
{
    return QStringLiteral("Shortcut: \u2192 or N");
}

QString AppLocalizationsEn::shortcutEnter() const
{
    return QStringLiteral("Shortcut: Enter");
}

QString AppLocalizationsEn::phaseAppeal() const
{
    return QStringLiteral("Appeal Time");
}

QString AppLocalizationsEn::phaseQuestionShared() const
{
    return QStringLiteral("Question Time");
}

// The position is printed as given, with nothing added, so callers pass a number that counts from
// 1: 2 and 3 give "Question 2 / 3". A zero-based index would show "Question 0 / 3" for the first
// questioner.
QString AppLocalizationsEn::phaseQuestionIndividual(int questioner, int questioners) const
{
    return QStringLiteral("Question %1 / %2").arg(questioner).arg(questioners);
}

QString AppLocalizationsEn::phaseQuestionerBuffer() const
{
    // The pause between two questioners gets this name, while phaseBuffer names the pause between
    // two speakers. Swapping them would announce the wrong kind of change.
    return QStringLiteral("Next Questioner");
}

QString AppLocalizationsEn::phaseBuffer() const
{
    return QStringLiteral("Next Speaker");
}

QString AppLocalizationsEn::phaseFinished() const
{
    return QStringLiteral("Finished");
}

QString AppLocalizationsEn::roundOf(int round, int rounds) const
{
    // The current round fills %1 and the total fills %2, so 2 of 5 reads "Round 2 / 5". The calls
    // are chained because a second integer inside one arg call would be taken as a field width.
    return QStringLiteral("Round %1 / %2").arg(round).arg(rounds);
}

// The number is that of the questioner about to start and not of the one who has just finished:
// with 3 questioners, the pause after the first should pass 2 and 3, giving "Questioner 2 / 3 is
// next". The method itself adds nothing to the number.
QString AppLocalizationsEn::nextQuestioner(int questioner, int questioners) const
{
    return QStringLiteral("Questioner %1 / %2 is next").arg(questioner).arg(questioners);
}

QString AppLocalizationsEn::untilNextRound() const
{
    return QStringLiteral("Until next round");
}

QString AppLocalizationsEn::readyAppealTime() const
{
    // Reads the same as phaseAppeal, but through its own method, so the caption used before the
    // start can be shortened without renaming the running phase.
    return QStringLiteral("Appeal Time");
}

QString AppLocalizationsEn::readyQuestion() const
{
    return QStringLiteral("Question");
}

QString AppLocalizationsEn::readyNone() const
{
    return QStringLiteral("None");
}

QString AppLocalizationsEn::readyQuestionTime() const
{
    return QStringLiteral("Question Time");
}

QString AppLocalizationsEn::readyQuestioners() const
{
    return QStringLiteral("Questioners");
}

QString AppLocalizationsEn::readyEach() const
{
    return QStringLiteral("Each");
}

QString AppLocalizationsEn::readyBetweenQuestioners() const
{
    return QStringLiteral("Between Questioners");
}

QString AppLocalizationsEn::readySets() const
{
    return QStringLiteral("Sets");
}

QString AppLocalizationsEn::readyBetweenSpeakers() const
{
    return QStringLiteral("Between Speakers");
}

QString AppLocalizationsEn::readySeconds(int seconds) const
{
    // Spells the unit as "sec" after a space, so 60 gives "60 sec", where the summary texts use
    // the tighter "60s".
    return QStringLiteral("%1 sec").arg(seconds);
}

QString AppLocalizationsEn::readyQuestionerCount(int questioners) const
{
    // Only turns the number into text, so 3 becomes "3". Going through a method still leaves room
    // for a counting word to be added here without touching the caller.
    return QStringLiteral("%1").arg(questioners);
}

QString AppLocalizationsEn::readySetCount(int sets) const
{
    return QStringLiteral("%1\u00d7").arg(sets);
}

QString AppLocalizationsEn::compactTimerOpen() const
{
    return QStringLiteral("Compact timer window");
}

QString AppLocalizationsEn::compactTimerIdle() const
{
    return QStringLiteral("No timer open");
}

QString AppLocalizationsEn::compactTimerHide() const
{
    // The Esc key is part of the fixed text, so it has to be changed here if the window is ever
    // hidden by another key.
    return QStringLiteral("Hide (Esc)");
}

QString AppLocalizationsEn::compactTimerResize() const
{
    return QStringLiteral("Resize");
}

QString AppLocalizationsEn::cueOutputIntro() const
{
    return QStringLiteral(
        "Choose where the cue sounds are played. Your own speakers are fine for most cases.");
}

QString AppLocalizationsEn::cueOutputMySpeakers() const
{
    return QStringLiteral("My speakers");
}

QString AppLocalizationsEn::cueOutputMySpeakersSubtitle() const
{
    return QStringLiteral("The Windows default device");
}

QString AppLocalizationsEn::cueOutputNoSound() const
{
    return QStringLiteral("No sound");
}

QString AppLocalizationsEn::cueOutputNoSoundSubtitle() const
{
    return QStringLiteral("Rely on the colour change alone");
}

QString AppLocalizationsEn::cueOutputPickDevice() const
{
    return QStringLiteral("Pick a device (send to the meeting)");
}

QString AppLocalizationsEn::cueOutputDefaultDevice() const
{
    return QStringLiteral("Default device");
}

QString AppLocalizationsEn::cueOutputTestSound() const
{
    return QStringLiteral("Play a test sound");
}

QString AppLocalizationsEn::cueOutputNoteSpoken() const
{
    // Adjacent literals inside the macro are merged into one UTF-16 string before the program
    // runs. No space is added at the joins, so each piece carries its own trailing space; without
    // it, words such as "meeting" and "hears" would run together.
    return QStringLiteral("* Picking a device does not silence your own speakers. The meeting "
                          "hears spoken cues (\"Ten seconds left\", \"Time is up\"); the 3-2-1 "
                          "countdown is not sent. Meeting apps strip out sounds that are not "
                          "speech, which is why the meeting gets speech rather than beeps.");
}

// The advice depends on the two ends of a virtual device: the cues are sent into one end, and the
// meeting listens at the other as if it were a microphone. Keep both steps in the text, since
// naming only one leaves the participants without sound.
QString AppLocalizationsEn::cueOutputNoteVirtualDevice() const
{
    return QStringLiteral(
        "* To let the other participants hear the cue sounds, this PC needs a virtual audio device "
        "(such as VB-CABLE), installed separately. Send the output to it, and pick its other end "
        "as the microphone in the timer window. Without one, the cues stay on this PC.");
}

// Configuration edit screen: upper bounds of the number fields

QString AppLocalizationsEn::enterIntegerAtMost(int maximum) const
{
    // QString::number writes plain digits with no grouping, so a maximum of 3600 gives "Enter an
    // integer ≤ 3600". The bound comes from the caller, so the message follows the field's real
    // limit without a separate text for each field.
    return u"Enter an integer \u2264 " + QString::number(maximum);
}

// Update banner

QString AppLocalizationsEn::updateAvailable(const QString &version) const
{
    // The version is joined in, not passed through arg, so its characters are never read as
    // markers. The closing bracket is a single UTF-16 character appended at the end; the caller
    // passes the bare version without brackets.
    return QStringLiteral("A new version is available (") + version + u')';
}

QString AppLocalizationsEn::updateOpen() const
{
    return QStringLiteral("Open");
}

QString AppLocalizationsEn::updateClose() const
{
    return QStringLiteral("Close");
}

QString AppLocalizationsEn::couldNotOpenBrowser() const
{
    return QStringLiteral("Could not open the browser.");
}

// Meeting join screen

QString AppLocalizationsEn::meetingIntro() const
{
    return QStringLiteral("The timer joins the meeting as another participant. Join the meeting "
                          "yourself as usual.");
}

QString AppLocalizationsEn::meetingCodeLabel() const
{
    return QStringLiteral("Meeting code or link");
}

QString AppLocalizationsEn::meetingCodeHelp() const
{
    // Three kinds of input are named here. meetingLinkBadCode describes the same kinds when the
    // input is rejected, so a newly accepted form should be added to both texts.
    return QStringLiteral("A Meet code, a Zoom meeting ID, or an invitation link");
}

QString AppLocalizationsEn::meetingNameLabel() const
{
    return QStringLiteral("Name shown for the timer (optional)");
}

QString AppLocalizationsEn::meetingNameHelp() const
{
    // The inner quotes mark an example name and are escaped to stay inside the literal. The
    // example puts the table number first, because the host has to recognise each timer by its
    // name when assigning rooms.
    return QStringLiteral("With breakout rooms, use a per-table name such as \"Table 1 timer\" so "
                          "the host can assign it to a room");
}

QString AppLocalizationsEn::meetingPasscodeLabel() const
{
    return QStringLiteral("Passcode (Zoom, optional)");
}

QString AppLocalizationsEn::meetingJoinedTitle() const
{
    return QStringLiteral("The timer is in");
}

QString AppLocalizationsEn::meetingJoin() const
{
    return QStringLiteral("Send the timer in");
}

QString AppLocalizationsEn::meetingLeave() const
{
    return QStringLiteral("Take the timer out");
}

QString AppLocalizationsEn::meetingFirstTimeHeading() const
{
    return QStringLiteral("First time");
}

QString AppLocalizationsEn::meetingNote1() const
{
    return QStringLiteral("The first time, the window asks for camera access. Allow the camera "
                          "only, and pick quorvanta. After that it is automatic.");
}

QString AppLocalizationsEn::meetingNote2() const
{
#ifdef Q_OS_WIN
    // Q_OS_WIN is defined by Qt's own headers, so the test depends on the include at the top
    // bringing them in; without them the Windows build would silently take the other branch. Only
    // one of the two returns is compiled, so an edit to one text is not checked by a build for the
    // other platform.
    return QStringLiteral("If you send the cue sounds to the meeting, also allow the microphone "
                          "and pick the output side of your virtual audio device (CABLE Output).");
#else
    // Used on every platform other than Windows. The quoted microphone name has to be the one a
    // user sees in the browser's device list, and it also appears in cableExplanation and
    // cableReady, so a rename must cover all three.
    return QStringLiteral("If you send the cue sounds to the meeting, also allow the microphone "
                          "and pick the virtual microphone \"quorvanta microphone\" (set it up "
                          "under Settings, Cue sound output).");
#endif
}

QString AppLocalizationsEn::meetingNote3() const
{
    return QStringLiteral("That window is muted, so it will not echo.");
}

QString AppLocalizationsEn::meetingNote4() const
{
    // The quoted fallback is written out as fixed text. It is correct only as long as the same
    // name is really used when the field is left empty.
    return QStringLiteral("The display name is filled in from the field above (\"quorvanta\" if "
                          "you leave it empty). You can also change it in the window.");
}

QString AppLocalizationsEn::meetingNote5() const
{
    // Sets expectations about two manual steps: someone has to press the button that asks to join,
    // and the host has to let the timer in. Neither should be dropped, or a timer that is still
    // waiting would look like a failure.
    return QStringLiteral(
        "Asking to join is not automatic, and the host still has to admit the timer.");
}

QString AppLocalizationsEn::meetingLinkEmpty() const
{
    return QStringLiteral("Enter a meeting code or an invitation link.");
}

QString AppLocalizationsEn::meetingLinkNotUrl(const QString &detail) const
{
    // The detail is appended unchanged after the colon, so percent signs, which are common in
    // encoded URLs, come through intact. An empty detail leaves the sentence ending at the colon.
    return QStringLiteral("That could not be read as a URL: ") + detail;
}

QString AppLocalizationsEn::meetingLinkBadCode() const
{
    // Shows what valid input looks like instead of only rejecting it: a code of letter groups
    // split 3-4-3 by hyphens, or an ID of 9 to 11 digits. These shapes describe what the parser
    // accepts, so a change to its rules belongs here too.
    return QStringLiteral("That could not be read as a meeting code. Meet codes look like "
                          "abc-defg-hij, and Zoom IDs are 9 to 11 digits. You can also paste the "
                          "invitation link as it is.");
}

QString AppLocalizationsEn::meetingNoBrowser() const
{
#ifdef Q_OS_WIN
    // The list of browsers differs between the two branches: the other one also names Chromium.
    // Each list should match the browsers that are searched for on that platform, or users are
    // told to install one that will not be found.
    return QStringLiteral("Neither Edge nor Chrome was found. Install one of them and try again.");
#else
    return QStringLiteral(
        "Neither Chromium, Chrome nor Edge was found. Install one of them and try again.");
#endif
}

QString AppLocalizationsEn::meetingLaunchFailed(const QString &detail) const
{
    return QStringLiteral("Could not start the browser: ") + detail;
}

QString AppLocalizationsEn::meetingProfileUnusable(const QString &detail) const
{
    return QStringLiteral("The browser profile folder cannot be used: ") + detail;
}

// Virtual microphone set-up on the cue output screen (Linux)

QString AppLocalizationsEn::cableHeading() const
{
    return QStringLiteral("Virtual microphone for the meeting");
}

QString AppLocalizationsEn::cableExplanation() const
{
    // Two names are introduced here with different roles: the cable is where the cues are sent,
    // and the microphone is what the meeting listens to. cableReady repeats both, and mixing them
    // up would make the user pick the wrong end.
    return QStringLiteral(
        "Meetings in a browser do not offer a \"Monitor of …\" source as a microphone. quorvanta "
        "can set up a virtual cable (\"quorvanta cable\") and a microphone that hears it "
        "(\"quorvanta microphone\") on your sound server, and send the spoken cues to the cable.");
}

QString AppLocalizationsEn::cableSetUp() const
{
    return QStringLiteral("Set up the virtual microphone");
}

QString AppLocalizationsEn::cableCreateAgain() const
{
    return QStringLiteral("Create it again");
}

QString AppLocalizationsEn::cableReady() const
{
    // Reports a finished step and the one still left to the user, who has to choose the microphone
    // in the meeting. Show it only once the cues are really directed to the cable, because the
    // text says that they already are.
    return QStringLiteral("Ready: the cues now go to \"quorvanta cable\". In the meeting, pick "
                          "\"quorvanta microphone\" as the microphone.");
}

QString AppLocalizationsEn::cableNoServer() const
{
    return QStringLiteral(
        "No sound server answered, so the virtual microphone could not be set up.");
}

QString AppLocalizationsEn::cableUnsupported() const
{
    return QStringLiteral("This system cannot set up a virtual microphone.");
}

QString AppLocalizationsEn::cableGone() const
{
    // Gives the likely cause along with the fact: virtual devices disappear when the sound server
    // restarts. That makes cableCreateAgain the natural action to offer beside it.
    return QStringLiteral("The chosen device is not there any more. Virtual devices last until the "
                          "sound server restarts.");
}

QString AppLocalizationsEn::cableRefused(const QString &detail) const
{
    return QStringLiteral("The sound server refused to set up the virtual microphone: ") + detail;
}

// Meeting recordings

QString AppLocalizationsEn::noRecordings() const
{
    return QStringLiteral("No recordings yet.");
}

QString AppLocalizationsEn::recordingSessionHeading(const QString &name, int files) const
{
    // The name is joined with +, so a percent sign in it cannot be mistaken for a marker. "Team A"
    // with 3 files reads "Team A (3 files)".
    return name + QStringLiteral(" (") + QString::number(files) + QStringLiteral(" files)");
}

QString AppLocalizationsEn::recordingTwoTracks() const
{
    return QStringLiteral("2 tracks (your mic + the meeting audio)");
}

QString AppLocalizationsEn::recordingYourMic() const
{
    return QStringLiteral("Your mic");
}

QString AppLocalizationsEn::recordingMeetingAudio() const
{
    return QStringLiteral("Meeting audio");
}

QString AppLocalizationsEn::recordingPlay() const
{
    return QStringLiteral("Play");
}

QString AppLocalizationsEn::recordingStop() const
{
    return QStringLiteral("Stop");
}

QString AppLocalizationsEn::showInFolder() const
{
    return QStringLiteral("Show in folder");
}

QString AppLocalizationsEn::shareTooltip() const
{
    return QStringLiteral("Share");
}

QString AppLocalizationsEn::deleteRecordingTitle() const
{
    return QStringLiteral("Delete Recording");
}

QString AppLocalizationsEn::deleteRecordingMessage(const QString &name) const
{
    // Joining the parts gives the same shape as deleteConfigMessage, with the quotes supplied
    // here: "a.wav" becomes Delete "a.wav"?
    return QStringLiteral("Delete \"") + name + QStringLiteral("\"?");
}

QString AppLocalizationsEn::deleteRecordingFailed() const
{
    return QStringLiteral("Could not delete the recording.");
}

QString AppLocalizationsEn::recordingsFolderNote(const QString &folder) const
{
    // The folder is appended as it comes, so separators appear in the form the caller used.
    // Nothing follows the path, which keeps a full stop from being read as part of it.
    return QStringLiteral("Recordings are saved in ") + folder;
}

QString AppLocalizationsEn::micPermissionDenied() const
{
    // The second sentence promises that the timer goes on without a recording, so this fits only
    // where the caller really continues. It is a notice and not a reason for stopping.
    return QStringLiteral("Microphone permission denied. Running the timer without recording.");
}

QString AppLocalizationsEn::recordingErrorMessage(const QString &detail) const
{
    return QStringLiteral("Recording error: ") + detail;
}

QString AppLocalizationsEn::recordingMicSilent(const QString &seconds) const
{
    // Takes the seconds as text, so the caller decides on rounding and decimals: "3.5" gives "No
    // sound came from your microphone (3.5 s)". The unit is added here and must not be part of the
    // argument.
    return QStringLiteral("No sound came from your microphone (") + seconds + QStringLiteral(" s)");
}

QString AppLocalizationsEn::recordingRemoteSilent() const
{
    return QStringLiteral(
        "No sound came from the other side of the meeting. Please check your speaker volume.");
}

QString AppLocalizationsEn::recordingFailed() const
{
    return QStringLiteral("Nothing was recorded for this presenter. Check the audio output and the "
                          "recordings folder.");
}

QString AppLocalizationsEn::sessionRecordFailed() const
{
    // Like micPermissionDenied, the text says that the session carries on, so the caller has to
    // treat the failed write as non-fatal. The full disk is put as a question because it is only
    // one possible cause.
    return QStringLiteral(
        "Could not save the session record (is the disk full?). The timer goes on.");
}

QString AppLocalizationsEn::recordingNotificationLabel() const
{
    return QStringLiteral("Recording");
}

QString AppLocalizationsEn::recordingNotificationTitle() const
{
    return QStringLiteral("Recording");
}

QString AppLocalizationsEn::recordingNotificationText() const
{
    return QStringLiteral("Recording audio in sync with the timer");
}

QString AppLocalizationsEn::recordingMark() const
{
    return QStringLiteral("REC");
}

QString AppLocalizationsEn::runningOrderHeading() const
{
    return QStringLiteral("Running order (optional)");
}

QString AppLocalizationsEn::runningOrderHint() const
{
    // States the rule that names decide the table count: with 3 names there are 3 tables.
    // tablesFollowNames is the matching short text for the count field, so the two should change
    // together.
    return QStringLiteral("One name per presenter, in order. With names, the number of tables is "
                          "the number of names.");
}

QString AppLocalizationsEn::presenterNameLabel(int number) const
{
    // The number is printed unchanged, so callers count from 1. reportPresenterNumber has the same
    // wording, which lets an unnamed presenter look the same in the editor and in the report.
    return QStringLiteral("Presenter %1").arg(number);
}

QString AppLocalizationsEn::addPresenter() const
{
    return QStringLiteral("Add name");
}

QString AppLocalizationsEn::pasteNamesPlaceholder() const
{
    // One name per line is the format the user is asked for here, so the splitting of pasted text
    // has to accept line breaks as the separator.
    return QStringLiteral("Paste or type names, one per line");
}

QString AppLocalizationsEn::addPastedNames() const
{
    return QStringLiteral("Add these names");
}

QString AppLocalizationsEn::movePresenterUp() const
{
    return QStringLiteral("Move up");
}

QString AppLocalizationsEn::movePresenterDown() const
{
    return QStringLiteral("Move down");
}

QString AppLocalizationsEn::removePresenter() const
{
    return QStringLiteral("Remove");
}

QString AppLocalizationsEn::clearPresenters() const
{
    return QStringLiteral("Remove all names");
}

QString AppLocalizationsEn::tablesFollowNames() const
{
    return QStringLiteral("Set by the running order");
}

QString AppLocalizationsEn::presentersLimited(int maximum) const
{
    // The past tense means that the surplus has already been dropped when this appears. The limit
    // is passed in, so the text follows it: 20 gives "At most 20 names: the rest were not added."
    return QStringLiteral("At most %1 names: the rest were not added.").arg(maximum);
}

QString AppLocalizationsEn::presenterRound(const QString &name, int round, int rounds) const
{
    return QStringLiteral("%1 \u00b7 %2/%3").arg(name).arg(round).arg(rounds);
}

QString AppLocalizationsEn::nextPresenter(const QString &name) const
{
    return QStringLiteral("Next: %1").arg(name);
}

QString AppLocalizationsEn::readyPresenter() const
{
    return QStringLiteral("Presenter");
}

QString AppLocalizationsEn::importConfigs() const
{
    // The trailing ellipsis is the usual sign that a dialog opens before anything happens.
    // importTitle, the heading, therefore goes without it.
    return QStringLiteral("Import configurations…");
}

QString AppLocalizationsEn::exportAllConfigs() const
{
    return QStringLiteral("Export all configurations…");
}

QString AppLocalizationsEn::exportConfigTooltip() const
{
    return QStringLiteral("Export to a file");
}

QString AppLocalizationsEn::moreActions() const
{
    return QStringLiteral("More");
}

QString AppLocalizationsEn::configFileFilter() const
{
    // Part of this text is read by code: Qt file dialogs take the patterns from inside the
    // brackets. The words before them can be translated, but "(*.json)" must keep its form or the
    // dialog would filter for something else.
    return QStringLiteral("quorvanta configurations (*.json)");
}

QString AppLocalizationsEn::allFilesFilter() const
{
    // A lone asterisk also matches file names without an extension, which "*.*" need not do on
    // every platform.
    return QStringLiteral("All files (*)");
}

QString AppLocalizationsEn::namesFileFilter() const
{
    // Several patterns for one filter are separated by spaces inside a single pair of brackets.
    // Two semicolons would start a new filter in Qt's syntax, so they must not be used here.
    return QStringLiteral("Lists of names (*.csv *.txt)");
}

QString AppLocalizationsEn::exportDone(const QString &path) const
{
    // One arg call on a single marker, so a path that contains something like %2 is shown
    // unaltered. Separators are not converted here; a caller that wants the platform's own form
    // has to apply it first.
    return QStringLiteral("Saved to %1").arg(path);
}

QString AppLocalizationsEn::fileNotWritten(const QString &path) const
{
    return QStringLiteral("Could not write %1").arg(path);
}

QString AppLocalizationsEn::fileNotRead(const QString &path) const
{
    return QStringLiteral("Could not read %1").arg(path);
}

QString AppLocalizationsEn::importTitle() const
{
    return QStringLiteral("Import configurations");
}

QString AppLocalizationsEn::importFileTooLarge() const
{
    return QStringLiteral("The file is too large to be a configuration file.");
}

QString AppLocalizationsEn::importFileNotJson() const
{
    return QStringLiteral("This is not a configuration file: it does not hold JSON.");
}

QString AppLocalizationsEn::importFileNoConfigs() const
{
    return QStringLiteral("The file holds no quorvanta configurations.");
}

QString AppLocalizationsEn::importFileNewer() const
{
    // Separate from importFileNotJson and importFileNoConfigs because the remedy differs: the file
    // is fine, and the program has to be updated to read it.
    return QStringLiteral(
        "A newer version of quorvanta wrote this file. Update quorvanta to read it.");
}

QString AppLocalizationsEn::importRowNew() const
{
    return QStringLiteral("New");
}

QString AppLocalizationsEn::importRowNewId() const
{
    return QStringLiteral("Added with a new id");
}

QString AppLocalizationsEn::importRowCopy(const QString &name) const
{
    // One of two outcomes for an imported entry whose id already exists: the saved one is kept and
    // the new one is added beside it. importRowReplaces describes the other outcome, and
    // importReplaceClashes is the choice between them.
    return QStringLiteral("Same id as \"%1\": added as a copy").arg(name);
}

QString AppLocalizationsEn::importRowReplaces(const QString &name) const
{
    return QStringLiteral("Replaces \"%1\"").arg(name);
}

QString AppLocalizationsEn::importRowUnchanged() const
{
    return QStringLiteral("Already saved, unchanged");
}

QString AppLocalizationsEn::importRefused(const QString &reason) const
{
    // Acts as a frame for the refusal reasons. Passing refusedNameMissing gives "Not imported: the
    // name is empty". The reason is inserted last, so percent signs that it carries from a file
    // stay as they are.
    return QStringLiteral("Not imported: %1").arg(reason);
}

QString AppLocalizationsEn::refusedNotARecord() const
{
    // The refusal reasons start in lower case and have no full stop, so that they read on after
    // the colon in importRefused. A new reason should keep to that form.
    return QStringLiteral("not a configuration");
}

QString AppLocalizationsEn::refusedUnreadable(const QString &field) const
{
    // One text covers both an absent field and one of the wrong type, so it does not tell the user
    // which applies. The field name appears in quotes as passed: "name" gives: "name" is missing
    // or of the wrong type.
    return QStringLiteral("\"%1\" is missing or of the wrong type").arg(field);
}

QString AppLocalizationsEn::refusedNameMissing() const
{
    return QStringLiteral("the name is empty");
}

QString AppLocalizationsEn::refusedNameTooLong(int maximum) const
{
    return QStringLiteral("the name is longer than %1 characters").arg(maximum);
}

QString AppLocalizationsEn::refusedOutOfRange(const QString &field) const
{
    return QStringLiteral("\"%1\" is out of range").arg(field);
}

QString AppLocalizationsEn::refusedTooMany(int maximum) const
{
    // The limit is an argument, so the message cannot drift from the value that was checked. A
    // file holding exactly that many entries is within the limit, as the wording is "more than".
    return QStringLiteral("the file holds more than %1 configurations").arg(maximum);
}

QString AppLocalizationsEn::importMoreRefused(int count) const
{
    // Expects the remainder and not the total. If 12 entries were refused and 10 are already
    // listed, the caller passes 2 and gets "2 more not imported".
    return QStringLiteral("%1 more not imported").arg(count);
}

QString AppLocalizationsEn::importReplaceClashes(int count) const
{
    // Only the plural branch has a marker, and the arg call belongs to that branch alone; the
    // singular is worded without a number. Calling arg on the singular would log a warning for the
    // absent marker. Any count other than 1 takes the plural, so 3 gives "Replace the 3 saved
    // configurations…".
    return count == 1
               ? QStringLiteral(
                     "Replace the saved configuration with the same id instead of adding a copy")
               : QStringLiteral("Replace the %1 saved configurations with the same id instead of "
                                "adding copies")
                     .arg(count);
}

QString AppLocalizationsEn::importAction(int count) const
{
    // The singular is a complete fixed text, so 1 gives "Import 1 configuration" and 4 gives
    // "Import 4 configurations". Zero falls into the plural branch, and importNothing is the text
    // for having nothing to import.
    return count == 1 ? QStringLiteral("Import 1 configuration")
                      : QStringLiteral("Import %1 configurations").arg(count);
}

QString AppLocalizationsEn::importNothing() const
{
    return QStringLiteral("Nothing in this file needs importing.");
}

QString AppLocalizationsEn::replaceConfirmTitle() const
{
    return QStringLiteral("Replace saved configurations?");
}

QString AppLocalizationsEn::replaceConfirmMessage(int count) const
{
    // Count the saved configurations that will be overwritten, not all those being imported: with
    // 5 imported and 2 of them replacing, pass 2. The warning that this cannot be undone stands in
    // both branches and should be kept in both when either is edited.
    return count == 1 ? QStringLiteral("1 saved configuration will be replaced by the one in the "
                                       "file. This cannot be undone.")
                      : QStringLiteral("%1 saved configurations will be replaced by those in the "
                                       "file. This cannot be undone.")
                            .arg(count);
}

QString AppLocalizationsEn::replaceAction() const
{
    return QStringLiteral("Replace");
}

QString AppLocalizationsEn::importDone(int count) const
{
    return count == 1 ? QStringLiteral("1 configuration imported")
                      : QStringLiteral("%1 configurations imported").arg(count);
}

QString AppLocalizationsEn::importNotSaved() const
{
    // Distinguishes a failed save from a failed import: the configurations are usable now but live
    // only in memory. Use it in place of a plain success message, since the user still has time to
    // act before closing.
    return QStringLiteral("The imported configurations could not be saved to disk: they are gone "
                          "once quorvanta closes.");
}

QString AppLocalizationsEn::importNamesButton() const
{
    return QStringLiteral("Names from a file…");
}

QString AppLocalizationsEn::namesImported(int count, const QString &encoding) const
{
    // The markers mean different things in the two branches. In the singular %1 is the encoding,
    // because the count is written out; in the plural %1 is the count and %2 the encoding. So 1
    // with "UTF-8" gives "1 name added from the file (UTF-8)." and 12 gives "12 names added from
    // the file (UTF-8)."
    return count == 1
               ? QStringLiteral("1 name added from the file (%1).").arg(encoding)
               : QStringLiteral("%1 names added from the file (%2).").arg(count).arg(encoding);
}

QString AppLocalizationsEn::namesShortened(int count, int maximum) const
{
    // As in namesImported, %1 changes its meaning between the branches: it is the length limit in
    // the singular and the count in the plural. With a limit of 50, one name gives "1 name was cut
    // to 50 characters." and four give "4 names were cut to 50 characters."
    return count == 1
               ? QStringLiteral("1 name was cut to %1 characters.").arg(maximum)
               : QStringLiteral("%1 names were cut to %2 characters.").arg(count).arg(maximum);
}

QString AppLocalizationsEn::namesFileTooLarge() const
{
    return QStringLiteral("The file is too large for a list of names.");
}

QString AppLocalizationsEn::namesFileEncoding() const
{
    // Lists the encodings tried when reading a file of names. It needs another entry whenever the
    // reader learns a new one.
    return QStringLiteral("The file's text is neither UTF-8, UTF-16 nor Shift_JIS.");
}

QString AppLocalizationsEn::namesFileEmpty() const
{
    return QStringLiteral("The file holds no names.");
}

QString AppLocalizationsEn::sessionReports() const
{
    return QStringLiteral("Session reports");
}

QString AppLocalizationsEn::sessionReportsHint() const
{
    return QStringLiteral("When each presenter actually spoke, with exports to CSV and PDF");
}

QString AppLocalizationsEn::noSessionReports() const
{
    return QStringLiteral("No sessions yet. Every session you start is recorded here.");
}

QString AppLocalizationsEn::sessionReportsFolderNote(const QString &folder) const
{
    return QStringLiteral("Records and exports are kept in: ") + folder;
}

QString AppLocalizationsEn::sessionReportTitle() const
{
    return QStringLiteral("Session report");
}

QString AppLocalizationsEn::reportStarted(const QString &when) const
{
    // The time arrives as finished text, so the choice of date format and time zone rests with the
    // caller.
    return QStringLiteral("Started %1").arg(when);
}

QString AppLocalizationsEn::reportFinished() const
{
    return QStringLiteral("Finished");
}

QString AppLocalizationsEn::reportStoppedEarly() const
{
    return QStringLiteral("Stopped before the end");
}

QString AppLocalizationsEn::reportDamaged() const
{
    // For a record that can be read in part: what was recovered is still shown. reportTooLarge is
    // the opposite case, where nothing of the record is displayed.
    return QStringLiteral("Damaged record: shown as far as it could be read");
}

QString AppLocalizationsEn::reportTooLarge(int mebibytes) const
{
    // The argument is the limit in units of 1024 × 1024 bytes, not the size of the file and not a
    // byte count. A limit of 8 MiB is passed as 8 and reads "over 8 MiB"; passing 8388608 would
    // print that whole number before the unit.
    return QStringLiteral("Too large to read (over %1 MiB): not shown").arg(mebibytes);
}

QString AppLocalizationsEn::reportPresenterNumber(int number) const
{
    return QStringLiteral("Presenter %1").arg(number);
}

QString AppLocalizationsEn::reportPresenter() const
{
    return QStringLiteral("Presenter");
}

QString AppLocalizationsEn::reportPlanned() const
{
    return QStringLiteral("Planned");
}

QString AppLocalizationsEn::reportActual() const
{
    return QStringLiteral("Actual");
}

QString AppLocalizationsEn::reportOverTime() const
{
    return QStringLiteral("Over time");
}

QString AppLocalizationsEn::reportPaused() const
{
    return QStringLiteral("Paused");
}

QString AppLocalizationsEn::reportSkipped() const
{
    return QStringLiteral("Skipped");
}

QString AppLocalizationsEn::reportTotal() const
{
    return QStringLiteral("Total");
}

QString AppLocalizationsEn::reportPlannedLength() const
{
    return QStringLiteral("Planned length");
}

QString AppLocalizationsEn::reportActualLength() const
{
    return QStringLiteral("Actual length");
}

QString AppLocalizationsEn::reportPauses() const
{
    return QStringLiteral("Pauses");
}

QString AppLocalizationsEn::reportPauseSummary(int count, const QString &length) const
{
    // The inner expression first settles the plural, then both strings go into one arg call, which
    // fills %1 and %2 in a single pass so that neither is searched for markers. This form works
    // because both arguments are strings. A count of 1 with "0:30" gives "1 pause (0:30)", and 3
    // gives "3 pauses (0:30)".
    return QStringLiteral("%1 (%2)").arg(
        count == 1 ? QStringLiteral("1 pause") : QStringLiteral("%1 pauses").arg(count), length);
}

QString AppLocalizationsEn::reportCutShort() const
{
    return QStringLiteral("Cut short by a skip");
}

QString AppLocalizationsEn::reportNobody() const
{
    return QStringLiteral("None");
}

QString AppLocalizationsEn::csvRound() const
{
    // None of the csv texts contains a comma, a quote or a line break, so they can stand in a CSV
    // row without quoting. A new wording that adds one would depend on the writer to escape it.
    return QStringLiteral("Round");
}

QString AppLocalizationsEn::csvPlannedSeconds() const
{
    // The unit sits in the heading, so the cells below can hold bare numbers that a spreadsheet
    // can add up.
    return QStringLiteral("Planned (s)");
}

QString AppLocalizationsEn::csvActualSeconds() const
{
    return QStringLiteral("Actual (s)");
}

QString AppLocalizationsEn::csvStart() const
{
    return QStringLiteral("Start");
}

QString AppLocalizationsEn::csvEnd() const
{
    return QStringLiteral("End");
}

QString AppLocalizationsEn::csvPausedSeconds() const
{
    return QStringLiteral("Paused (s)");
}

QString AppLocalizationsEn::csvYes() const
{
    return QStringLiteral("yes");
}

QString AppLocalizationsEn::exportCsv() const
{
    return QStringLiteral("Export CSV");
}

QString AppLocalizationsEn::exportPdf() const
{
    return QStringLiteral("Export PDF");
}

QString AppLocalizationsEn::reportExported(const QString &file) const
{
    return QStringLiteral("Saved %1").arg(file);
}

QString AppLocalizationsEn::reportExportFailed(const QString &detail) const
{
    return QStringLiteral("Could not save the file: %1").arg(detail);
}

QString AppLocalizationsEn::deleteReportTitle() const
{
    return QStringLiteral("Delete this report?");
}

QString AppLocalizationsEn::deleteReportMessage(const QString &name) const
{
    // The marker is filled after the literal is complete, so the name lands inside the curly
    // quotes. The second sentence is a promise about the deletion: it must remove the record only
    // and leave the exported CSV and PDF files alone.
    return QStringLiteral(
               "The record of \u201c%1\u201d will be deleted. Files already exported stay.")
        .arg(name);
}

QString AppLocalizationsEn::deleteReportFailed() const
{
    return QStringLiteral("The report could not be deleted");
}

QString AppLocalizationsEn::reportNotFound() const
{
    return QStringLiteral("This report no longer exists");
}

QString AppLocalizationsEn::globalShortcuts() const
{
    return QStringLiteral("Global shortcuts");
}

QString AppLocalizationsEn::globalShortcutsHint() const
{
    return QStringLiteral("Control the timer while another program has the keyboard");
}

QString AppLocalizationsEn::globalShortcutsSwitch() const
{
    return QStringLiteral("Use global shortcuts");
}

QString AppLocalizationsEn::globalShortcutsSwitchHint() const
{
    // Limits the promise to the time a timer screen is open, so users do not expect the keys to
    // work from elsewhere in the program.
    return QStringLiteral("While a timer screen is open, these keys work even when another program "
                          "has the keyboard.");
}

QString AppLocalizationsEn::globalShortcutStartPauseResume() const
{
    return QStringLiteral("Start / pause / resume");
}

QString AppLocalizationsEn::globalShortcutSkip() const
{
    return QStringLiteral("Skip to the next phase");
}

QString AppLocalizationsEn::globalShortcutCompactTimer() const
{
    return QStringLiteral("Show or hide the compact timer");
}

QString AppLocalizationsEn::shortcutNone() const
{
    return QStringLiteral("None");
}

QString AppLocalizationsEn::shortcutChange() const
{
    return QStringLiteral("Change");
}

QString AppLocalizationsEn::shortcutTurnOff() const
{
    return QStringLiteral("Turn off");
}

QString AppLocalizationsEn::shortcutReset() const
{
    return QStringLiteral("Reset");
}

QString AppLocalizationsEn::shortcutCancel() const
{
    return QStringLiteral("Cancel");
}

QString AppLocalizationsEn::shortcutRecordPrompt() const
{
    // Esc is announced as the way out, so it cannot itself be recorded as a combination while this
    // prompt is shown.
    return QStringLiteral("Press the new combination (Esc cancels)");
}

QString AppLocalizationsEn::shortcutRegistered() const
{
    return QStringLiteral("Active");
}

QString AppLocalizationsEn::shortcutRegisteredAs(const QString &trigger) const
{
    // For a desktop that picks the keys itself: the trigger is the desktop's own description and
    // may differ from what the user asked for. shortcutRegistered is the shorter form, with no
    // such description.
    return QStringLiteral("Active: the desktop bound it as %1").arg(trigger);
}

QString AppLocalizationsEn::shortcutPending() const
{
    return QStringLiteral("Waiting for the desktop to confirm…");
}

QString AppLocalizationsEn::shortcutCheckingDesktop() const
{
    return QStringLiteral("Waiting for the desktop…");
}

QString AppLocalizationsEn::shortcutNoAnswer() const
{
    // A missing answer is kept apart from shortcutRefusedByDesktop because trying again can help
    // here. The advice relies on a new attempt being made whenever the screen is opened.
    return QStringLiteral("No answer from the desktop; open this screen again to try again");
}

QString AppLocalizationsEn::shortcutRefusedByDesktop() const
{
    return QStringLiteral("Not bound: the desktop or its dialog refused it");
}

QString AppLocalizationsEn::shortcutSessionEnded() const
{
    return QStringLiteral("Released by the desktop; open this screen again to bind it again");
}

QString AppLocalizationsEn::shortcutOff() const
{
    return QStringLiteral("Turned off");
}

QString AppLocalizationsEn::shortcutTaken() const
{
    // The clash here is with another program, so only a different combination or closing that
    // program helps. shortcutSameAsOther covers a clash between two actions of this one.
    return QStringLiteral("Taken by another program");
}

QString AppLocalizationsEn::shortcutsUnavailableWayland() const
{
    return QStringLiteral("Unavailable: this Wayland session offers no global shortcuts");
}

QString AppLocalizationsEn::shortcutsUnavailableDisplay() const
{
    return QStringLiteral("Unavailable on this display system");
}

QString AppLocalizationsEn::shortcutKeyNotOnKeyboard() const
{
    return QStringLiteral("Unavailable: the keyboard layout has no such key");
}

QString AppLocalizationsEn::shortcutUnsupportedKey() const
{
    return QStringLiteral("This key cannot be a global shortcut");
}

QString AppLocalizationsEn::shortcutNeedsModifier() const
{
    // Shift is left out of the list, so by this text Shift with a letter is not enough. That pair
    // is ordinary typing, and a global shortcut on it would take capital letters away from other
    // programs.
    return QStringLiteral("Add Ctrl, Alt or the Windows/Super key");
}

QString AppLocalizationsEn::shortcutMoreThanOneKey() const
{
    return QStringLiteral("Use one key combination, not a sequence");
}

QString AppLocalizationsEn::shortcutSameAsOther() const
{
    return QStringLiteral("Already used by another action");
}

QString AppLocalizationsEn::shortcutUnreadable(const QString &detail) const
{
    // The detail is the stored text that failed to parse, shown in quotes so that stray spaces or
    // an empty value can be seen.
    return QStringLiteral("The saved combination \"%1\" could not be read").arg(detail);
}

QString AppLocalizationsEn::shortcutSystemError(const QString &detail) const
{
    return QStringLiteral("Could not be registered (%1)").arg(detail);
}

QString AppLocalizationsEn::shortcutSaveFailed() const
{
    return QStringLiteral("The setting could not be saved");
}

QString AppLocalizationsEn::remoteControl() const
{
    return QStringLiteral("Remote control");
}

QString AppLocalizationsEn::remoteControlHint() const
{
    return QStringLiteral("Drive the timer from a stream deck or show-control software");
}

QString AppLocalizationsEn::remoteControlUnavailable() const
{
    return QStringLiteral("Remote control is not available in this build");
}

QString AppLocalizationsEn::remoteControlEnable() const
{
    return QStringLiteral("Allow remote control");
}

QString AppLocalizationsEn::remoteControlEnableHint() const
{
    return QStringLiteral("Programs on this computer can read and drive the open timer");
}

QString AppLocalizationsEn::remoteControlPort() const
{
    return QStringLiteral("Port");
}

QString AppLocalizationsEn::remoteControlApplyPort() const
{
    return QStringLiteral("Apply");
}

QString AppLocalizationsEn::remoteControlPortInvalid() const
{
    // Both limits are written out, so a change to the accepted range has to be made here as well.
    // 65535 is the highest port number there is, and ports below 1024 are reserved for privileged
    // programs on many systems.
    return QStringLiteral("Enter a port from 1024 to 65535");
}

QString AppLocalizationsEn::remoteControlToken() const
{
    return QStringLiteral("Access token");
}

QString AppLocalizationsEn::remoteControlCopyToken() const
{
    return QStringLiteral("Copy");
}

QString AppLocalizationsEn::remoteControlTokenCopied() const
{
    return QStringLiteral("Token copied");
}

QString AppLocalizationsEn::remoteControlRenewToken() const
{
    return QStringLiteral("Renew token");
}

QString AppLocalizationsEn::remoteControlTokenRenewed() const
{
    // Says that the old token has already stopped working, so show it only after the new one has
    // taken effect. Programs set up with the old token need the new one before they can connect
    // again.
    return QStringLiteral("A new token is in force; the old one no longer works");
}

QString AppLocalizationsEn::remoteControlOff() const
{
    return QStringLiteral("Off");
}

QString AppLocalizationsEn::remoteControlNote() const
{
    // Spells out the exact header a client must send: the word Bearer, a space, then the token.
    // The angle brackets mark a placeholder and are not sent. If this is ever displayed as rich
    // text, the brackets would have to be escaped or "<token>" would be taken for a tag.
    return QStringLiteral("Only programs on this computer can connect, and each request must carry "
                          "the token as \"Authorization: Bearer <token>\". Commands act on the "
                          "open timer screen, as its keys do.");
}

QString AppLocalizationsEn::remoteControlSaveFailed() const
{
    return QStringLiteral("The setting could not be saved");
}

QString AppLocalizationsEn::remoteControlListening(const QString &address) const
{
    return QStringLiteral("Listening on %1").arg(address);
}

QString AppLocalizationsEn::remoteControlPortInUse(const QString &port) const
{
    // The port comes as text, so it is printed digit for digit without number formatting: "8080"
    // gives "Port 8080 is used by another program. Choose another port."
    return QStringLiteral("Port %1 is used by another program. Choose another port.").arg(port);
}

QString AppLocalizationsEn::remoteControlFailed(const QString &detail) const
{
    return QStringLiteral("The remote control could not start: %1").arg(detail);
}

QString AppLocalizationsEn::timerPaused() const
{
    return QStringLiteral("Paused");
}

QString AppLocalizationsEn::pausedPhase(const QString &phase) const
{
    // Expects a phase name that is already translated, such as the result of phaseAppeal, which
    // gives "Paused · Appeal Time". It is appended with +, so a phase text with its own numbers,
    // such as "Question 2 / 3", passes through unchanged.
    return QStringLiteral("Paused \u00b7 ") + phase;
}

QString AppLocalizationsEn::endSessionTitle() const
{
    return QStringLiteral("End the session?");
}

QString AppLocalizationsEn::endSessionKeepRunning() const
{
    // The two answers to endSessionTitle name what will happen instead of saying yes or no. This
    // one leaves the session as it is, and endSessionConfirm ends it.
    return QStringLiteral("Keep running");
}

QString AppLocalizationsEn::endSessionConfirm() const
{
    return QStringLiteral("End");
}

QString AppLocalizationsEn::fullScreenEnter() const
{
    // F11 is named here and in fullScreenLeave, since the same key switches both ways. A change of
    // key has to be made in both texts.
    return QStringLiteral("Full screen (F11)");
}

QString AppLocalizationsEn::fullScreenLeave() const
{
    return QStringLiteral("Leave full screen (F11)");
}

QString AppLocalizationsEn::viewReport() const
{
    return QStringLiteral("View report");
}
