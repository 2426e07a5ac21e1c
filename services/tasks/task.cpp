#include "services/tasks/task.h"

namespace services {

SdkThread& TaskThread() {
  static SdkThread* thread = new SdkThread("task");  // lives for the whole process
  return *thread;
}

}  // namespace services
