// Draws a decoded picture frame with its alpha frame's red channel as transparency, on the GPU
// when the canvas gives a WebGL context, else through a 2D canvas.

const vertexSource = `
attribute vec2 corner;
varying vec2 at;
void main() {
  at = vec2(corner.x, 1.0 - corner.y);
  gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}`;

const fragmentSource = `
precision mediump float;
uniform sampler2D picture;
uniform sampler2D alpha;
uniform bool hasAlpha;
varying vec2 at;
void main() {
  vec3 colour = texture2D(picture, at).rgb;
  float a = hasAlpha ? texture2D(alpha, at).r : 1.0;
  gl_FragColor = vec4(colour * a, a);
}`;

export interface ClipCompositor {
  draw(picture: VideoFrame, alpha: VideoFrame | null): void;
}

function compile(gl: WebGLRenderingContext, type: number, source: string): WebGLShader {
  const shader = gl.createShader(type)!;
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  return shader;
}

function glCompositor(canvas: HTMLCanvasElement): ClipCompositor | null {
  const gl = canvas.getContext("webgl", { premultipliedAlpha: true, alpha: true });
  if (!gl) return null;
  const program = gl.createProgram()!;
  gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, vertexSource));
  gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, fragmentSource));
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
  gl.useProgram(program);
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
  const corner = gl.getAttribLocation(program, "corner");
  gl.enableVertexAttribArray(corner);
  gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
  const texture = (unit: number, name: string) => {
    const made = gl.createTexture();
    gl.activeTexture(gl.TEXTURE0 + unit);
    gl.bindTexture(gl.TEXTURE_2D, made);
    for (const wrap of [gl.TEXTURE_WRAP_S, gl.TEXTURE_WRAP_T]) gl.texParameteri(gl.TEXTURE_2D, wrap, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.uniform1i(gl.getUniformLocation(program, name), unit);
  };
  texture(0, "picture");
  texture(1, "alpha");
  const hasAlpha = gl.getUniformLocation(program, "hasAlpha");
  return {
    draw(picture, alpha) {
      gl.viewport(0, 0, canvas.width, canvas.height);
      gl.activeTexture(gl.TEXTURE0);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, picture);
      if (alpha) {
        gl.activeTexture(gl.TEXTURE1);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, alpha);
      }
      gl.uniform1i(hasAlpha, alpha ? 1 : 0);
      gl.clearColor(0, 0, 0, 0);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    },
  };
}

function flatCompositor(canvas: HTMLCanvasElement): ClipCompositor {
  const context = canvas.getContext("2d", { willReadFrequently: true });
  if (!context) throw new Error("frame clip: no canvas to draw on");
  const scratch = document.createElement("canvas");
  const scratchContext = scratch.getContext("2d", { willReadFrequently: true })!;
  return {
    draw(picture, alpha) {
      const { width, height } = canvas;
      context.clearRect(0, 0, width, height);
      context.drawImage(picture, 0, 0, width, height);
      if (!alpha) return;
      scratch.width = width;
      scratch.height = height;
      scratchContext.drawImage(alpha, 0, 0, width, height);
      const shown = context.getImageData(0, 0, width, height);
      const mask = scratchContext.getImageData(0, 0, width, height).data;
      for (let n = 0; n < shown.data.length; n += 4) shown.data[n + 3] = mask[n]!;
      context.putImageData(shown, 0, 0);
    },
  };
}

export function clipCompositor(canvas: HTMLCanvasElement): ClipCompositor {
  return glCompositor(canvas) ?? flatCompositor(canvas);
}
