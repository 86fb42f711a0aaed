#include "SXMainWindow.h"

// The upload of the active case to the cloud service.

void SXMainWindow::slotSendToCloud() {}

void SXMainWindow::slotClearUploadId() {}

void SXMainWindow::slotNetworkUpdateProgress(qint64, qint64) {}

void SXMainWindow::slotNetworkSslErrors(const QList<QSslError>&) {}

void SXMainWindow::slotNetworkFinished() {}
