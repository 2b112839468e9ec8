#include "arguments.h"

namespace quorvanta::host {

namespace {

QString applicationArgument(const QString &argument)
{
    if (!argument.isValidUtf16()) {
        return {};
    }
    if (argument.size() <= kMaxArgumentLength) {
        return argument;
    }
    // Cutting between the halves of a surrogate pair would leave invalid UTF-16 behind.
    qsizetype length = kMaxArgumentLength;
    if (argument.at(length - 1).isHighSurrogate()) {
        --length;
    }
    return argument.left(length);
}

} // namespace

QStringList applicationArguments(const QStringList &commandLine)
{
    QStringList arguments;
    for (qsizetype i = 1; i < commandLine.size(); ++i) {
        arguments.append(applicationArgument(commandLine.at(i)));
    }
    return arguments;
}

} // namespace quorvanta::host
