#include "ui/view/window_backend.h"

#include <GLFW/glfw3.h>

namespace avrel {

Status run_window(const std::vector<std::string>& /*args*/) {
  if (!glfwInit()) {
    const char* why = nullptr;
    glfwGetError(&why);
    return fail(Error(why ? why : "GLFW").context("Impossible d’ouvrir la fenêtre"));
  }
  glfwTerminate();
  return fail("La fenêtre du lanceur est absente de cette version");
}

}  // namespace avrel
