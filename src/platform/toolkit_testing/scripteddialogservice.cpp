/*
 * Answers dialog requests from queues that the test fills, using one queued item per request in
 * the order queued, and records every request so that the test can check what was asked. A message
 * box also records its title and button captions from messageTitle and buttonCaption.
 * ScopedDialogService installs a fresh instance through setDialogService and installs the previous
 * service again when it is destroyed.
 */
#include "toolkit_testing/scripteddialogservice.h"

#include <QPrinter>

namespace keldo::toolkit::testing {

QStringList ScriptedDialogService::texts() const
{
    QStringList list;
    for (const auto& m : m_messages)
        list << m.request.text;
    return list;
}

void ScriptedDialogService::clear()
{
    m_answers.clear();
    m_files.clear();
    m_prints.clear();
    m_messages.clear();
    m_fileRequests.clear();
    m_printRequests.clear();
    m_unscripted = 0;
}

TModalResult ScriptedDialogService::message(const MessageRequest& request)
{
    MessageRecord record;
    record.request = request;
    record.title = request.caption.isEmpty() ? messageTitle(request.type) : request.caption;
    // A request with no buttons is treated as a single OK.
    const TMsgDlgButtons buttons = request.buttons ? request.buttons : TMsgDlgButtons(mbOK);
    for (TMsgDlgBtn b : buttonsInOrder(buttons))
        record.buttonCaptions << buttonCaption(b);
    if (!m_answers.empty()) {
        record.answer = m_answers.front();
        m_answers.pop_front();
    } else {
        // Only a box with a real choice, more than one button, counts as unscripted; a lone OK
        // never does.
        if (buttonsInOrder(buttons).size() > 1)
            ++m_unscripted;
        const auto list = buttonsInOrder(buttons);
        // Example: Yes|No|Cancel gives mrYes, and OK|Cancel gives mrOk.
        record.answer = (buttons & mbOK)    ? mrOk
                        : (buttons & mbYes) ? mrYes
                                            : resultOf(list.first());
    }
    // The hook is taken out before it runs, so it fires once, and a hook that it sets for the next
    // message is kept.
    if (auto action = std::exchange(m_onNext, nullptr))
        action(record);
    // Recorded after the hook, so the hook sees messages() without this box.
    m_messages.push_back(record);
    return record.answer;
}

std::optional<QString> ScriptedDialogService::openFileName(const FileDialogRequest& request)
{
    m_fileRequests.push_back(request);
    // An empty queue cancels; a queued nullopt also cancels and uses up its entry.
    if (m_files.empty())
        return std::nullopt;
    const bool given = m_files.front().has_value();
    const QString name = given ? *m_files.front() : QString();
    m_files.pop_front();
    if (!given)
        return std::nullopt;
    return name;
}

std::optional<QString> ScriptedDialogService::saveFileName(const FileDialogRequest& request)
{
    // Save requests use the same queue and the same record as open requests.
    return openFileName(request);
}

bool ScriptedDialogService::printDialog(QPrinter& printer, const PrintDialogRequest& request)
{
    m_printRequests.push_back(request);
    if (m_prints.empty())
        return false;
    const PrintAnswer answer = m_prints.front();
    m_prints.pop_front();
    // The page range is applied only when the request offered one and the answer gives a start
    // page.
    if (answer.accepted && request.pageRange && answer.fromPage > 0) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(answer.fromPage, answer.toPage);
    }
    if (answer.accepted && !answer.pdfFile.isEmpty() && !request.pdfFileName.isEmpty()) {
        printer.setOutputFileName(answer.pdfFile);
        printer.setOutputFormat(QPrinter::PdfFormat);
    }
    return answer.accepted;
}

ScopedDialogService::ScopedDialogService()
{
    auto service = std::make_unique<ScriptedDialogService>();
    // The pointer is taken before ownership passes to setDialogService.
    m_service = service.get();
    m_previous = setDialogService(std::move(service));
}

ScopedDialogService::~ScopedDialogService()
{
    setDialogService(std::move(m_previous));
}

} // namespace keldo::toolkit::testing
