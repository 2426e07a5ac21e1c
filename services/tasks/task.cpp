#include "services/tasks/task.h"

namespace services {

WorkerThread& TaskThread() {
  static WorkerThread* thread = new WorkerThread("task");  // lives for the whole process
  return *thread;
}

}  // namespace services
