#pragma once

namespace quorvanta::host {

/// Connects standard output and standard error to the console of the program that started this
/// one (a command prompt), or to a new console when there is none but a debugger is attached.
/// A GUI program has no console of its own, so without this its output would go nowhere.
/// Streams that were redirected to a file or a pipe keep their redirection.
void attachParentConsole();

} // namespace quorvanta::host
